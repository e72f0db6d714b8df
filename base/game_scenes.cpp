#include "base/game_scenes.h"

#include "base/building/building_templates.h"
#include "base/game_seams.h"
#include "base/town/scene_town.h"
#include "base/view/scene_view_user.h"
#include "battle/defense/defense_kinds.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/unit_templates.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/layer_mask.h"
#include "ui/counters/k_resources.h"
#include "ui/overlay/overlay_templates.h"

void RegisterGameScenes() {
    // The units' physics layer, which the defences' and units' searches mask by.
    engine::LayerMask::AddLayer("Unit");
    // The game's icons (resources, buildings) are sprites by their path.
    engine::Resources::RegisterNamedAssetPrefix("Icons", "sprite");
    RegisterOverlayTemplates();
    RegisterBuildingTemplates();
    RegisterUnitTemplates();
    RegisterDefenseModels();
    engine::SceneManager::Register("Town", BuildTownScene);
    engine::SceneManager::Register("Battle", BuildBattleScene);
    engine::SceneManager::Register("ViewUser", BuildViewUserScene);
    // The server's user records reach the resource counters for the whole process.
    KResources::installHook();
    InstallGameSeams();
}
