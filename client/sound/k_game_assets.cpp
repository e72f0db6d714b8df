/*
 * Wakes the sound-asset holder and builds its clip list from KAudioManager's sounds.
 */
#include "client/sound/k_game_assets.h"

#include <string>

#include "engine/core/game_object.h"

void KGameAssets::Awake() {
    // A reloaded Intro builds another holder, which stops here before it can initialise the audio
    // manager again.
    if (instance)
        return;
    instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    KAudioManager::Initialize();
}

std::vector<KGameAssets::SoundAudioClip> KGameAssets::HeadlessClips() {
    std::vector<SoundAudioClip> clips;
    for (KAudioManager::eSound sound : KAudioManager::AllSounds())
        clips.push_back(
            {sound, engine::MakeAudioClip("Sounds/" + std::string(KAudioManager::Name(sound)))});
    return clips;
}
