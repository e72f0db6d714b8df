#include "base/game_scenes.h"

#include "base/building/building_templates.h"
#include "base/town/scene_town.h"
#include "engine/core/scene_manager.h"

void RegisterGameScenes() {
    RegisterBuildingTemplates();
    engine::SceneManager::Register("Town", BuildTownScene);
}
