#include "base/game_scenes.h"

#include "base/building/building_templates.h"
#include "base/game_seams.h"
#include "base/town/scene_town.h"
#include "engine/core/scene_manager.h"
#include "ui/counters/k_resources.h"

void RegisterGameScenes() {
    RegisterBuildingTemplates();
    engine::SceneManager::Register("Town", BuildTownScene);
    // The server's user records reach the resource counters for the whole process.
    KResources::installHook();
    InstallGameSeams();
}
