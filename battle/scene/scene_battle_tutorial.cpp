// The battle tutorial: the server sends one step at a time and the fixed step hands it here.
// Steps 25 and 27 point at the first skill and the first unit button, step 26 at the sniper
// tower (or the lumber mill), steps 28 and 29 at fixed points; any other step at the control
// it names.
#include <optional>
#include <string>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "base/town/town_seams.h"
#include "battle/deploy/battle_button.h"
#include "battle/deploy/deploy_seams.h"
#include "battle/scene/scene_battle.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

void makeInteractable(engine::GameObject* go) {
    if (auto* button = go->GetComponentInChildren<engine::Button>(true))
        button->setInteractable(true);
}

// Shows the step pointing at the button of the list at index; false when there is none.
template <class B>
bool pointAtButton(const TutorialObject& step, const std::vector<std::shared_ptr<B>>& buttons,
                   int index) {
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        return false;
    engine::Transform* tr = buttons[static_cast<std::size_t>(index)]->tr.get();
    if (!tr)
        return false;
    TutorialObject shown = step;
    shown.t_needToPress = dynamic_cast<engine::RectTransform*>(tr);
    makeInteractable(tr->gameObject());
    DeploySeams::tutorialSetupStep.call(shown, nullptr, std::nullopt);
    return true;
}

Building* firstBuilding(BEGround* grid, int id) {
    if (!grid)
        return nullptr;
    for (const auto& entry : grid->GetBuildingList())
        if (Building* building = entry.building.get(); building && building->ID == id)
            return building;
    return nullptr;
}

}  // namespace

void SceneBattle::showTutorialStep(const TutorialObject& step) {
    const int state = step.currentState;
    KPlayerData::i_currentTutorialState = state;
    engine::Log::info("Tutorial Step: " + std::to_string(state));

    TownTutorialRow row;
    bool found = false;
    TownSeams::tutorialRow.call(state, row, found);
    if (found && row.step == state) {
        switch (state) {
            case 25:
                if (row.id < static_cast<int>(Items.size()) &&
                    pointAtButton(step, ItemButtons, row.id))
                    return;
                break;
            case 27:
                if (row.id < static_cast<int>(Units.size()) &&
                    pointAtButton(step, UnitButtons, row.id))
                    return;
                break;
            case 26: {
                BEGround* grid = ground ? ground.get() : BEGround::instance();
                Building* target = firstBuilding(grid, Building::SNIPER_TOWER);
                if (!target)
                    target = firstBuilding(grid, Building::LUMBER_MILL);
                if (!target) {
                    engine::Log::warning("NO ID 5 or 16!");
                    return;
                }
                DeploySeams::tutorialSetupStep.call(step, target->transform(), std::nullopt);
                return;
            }
            case 28:
            case 29:
                DeploySeams::tutorialSetupStep.call(step, nullptr,
                                                    std::optional<TownTutorialRow>(row));
                return;
            default:
                // A row of another scene's step: shown as a step of its own below.
                break;
        }
    }

    TutorialObject shown = step;
    if (!step.nameOfButton.empty() && step.nameOfButton != " ") {
        if (engine::GameObject* go = engine::GameObject::Find(step.nameOfButton)) {
            shown.t_needToPress = dynamic_cast<engine::RectTransform*>(go->transform());
            makeInteractable(go);
        } else {
            engine::Log::warning("Tutorial button NULL!");
        }
    }
    DeploySeams::tutorialSetupStep.call(shown, nullptr, std::nullopt);
}
