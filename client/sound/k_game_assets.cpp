#include "client/sound/k_game_assets.h"

#include "engine/core/game_object.h"

void KGameAssets::Awake() {
    if (instance)
        return;
    instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    KAudioManager::Initialize();
}
