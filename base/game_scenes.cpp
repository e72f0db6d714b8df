#include "base/game_scenes.h"

#include "base/town/scene_town.h"
#include "engine/core/scene_manager.h"

void RegisterGameScenes() {
    engine::SceneManager::Register("Town", BuildTownScene);
}
