// The seams that reach the tutorial overlay (TutorialLogic::instance) and the town's tutorial
// raid (TownTutorialRaid on the town controller's object). All are called on the main thread;
// each looks its target up at the call, so none keeps a scene object alive.
#include "base/tutorial/tutorial_seams_install.h"

#include <optional>

#include "base/building/building.h"
#include "base/camera/camera_seams.h"
#include "base/raid/town_tutorial_raid.h"
#include "base/town/scene_town.h"
#include "base/town/town_seams.h"
#include "base/tutorial/tutorial_logic.h"
#include "battle/deploy/deploy_seams.h"
#include "battle/health/health_seams.h"
#include "client/hooks/client_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "ui/command/command_seams.h"

namespace {

// The template the raid's ship is made from: the airship's model.
std::shared_ptr<engine::Template> ShipTemplate() {
    const std::string id = std::to_string(Building::AIRSHIP);
    return engine::Resources::LoadTemplate("Prefabs/Building/" + id + "/" + id);
}

// The raid of the town, made on the town's controller object when first needed.
TownTutorialRaid* TownRaid(bool create) {
    SceneTown* town = SceneTown::instance.get();
    if (!town)
        return nullptr;
    TownTutorialRaid* raid = town->gameObject()->GetComponent<TownTutorialRaid>();
    if (!raid && create) {
        raid = town->gameObject()->AddComponent<TownTutorialRaid>();
        raid->go_shipPrefab = ShipTemplate();
    }
    return raid;
}

void InstallTownTutorialSeams() {
    TownSeams::tutorialRow.install([](int state, TownTutorialRow& row, bool& found) {
        // The table of the scene's overlay, or the same table when the scene has none.
        const TutorialLogic* overlay = TutorialLogic::instance.get();
        const std::vector<DialogStates> table =
            overlay ? overlay->l_dstates : TutorialLogic::StepTable();
        for (const DialogStates& entry : table)
            if (entry.step == state) {
                row = {entry.step, entry.category, entry.id};
                found = true;
                return;
            }
    });
    TownSeams::tutorialSetupStep.install([](const TutorialObject& step) {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->SetupStep(step);
    });
    TownSeams::tutorialRemoveBackground.install([] {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->removeBackground();
    });
    TownSeams::startTutorialRaid.install([] {
        if (TownTutorialRaid* raid = TownRaid(true))
            raid->startAttackSequence();
    });
    HealthSeams::continueTutorial.install([] {
        if (TownTutorialRaid* raid = TownRaid(false))
            raid->raidersGone();
    });
}

void InstallScreenTutorialSeams() {
    TutorialLogicSeam::setupStep.install([](const TutorialObject& step) {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->SetupStep(step);
    });
    TutorialLogicSeam::freeArrow.install([] {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->FreeArrow();
    });
    CameraSeams::tutorialSteps.install([](int& step) {
        if (const TutorialLogic* overlay = TutorialLogic::instance.get())
            step = overlay->getCurrentStep();
    });
    TutorialHook::hideOverlay.install([] {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->gameObject()->SetActive(false);
    });
}

// The battle hands its steps 25 to 29 to the overlay: the row it passes is the town's copy of
// a step-table row, turned back into the overlay's own.
void InstallBattleTutorialSeams() {
    DeploySeams::tutorialSetupStep.install([](const TutorialObject& step,
                                              engine::Ref<engine::Transform> building,
                                              const std::optional<TownTutorialRow>& row) {
        TutorialLogic* overlay = TutorialLogic::instance.get();
        if (!overlay)
            return;
        std::optional<DialogStates> ds;
        if (row)
            ds = DialogStates{row->step, row->category, row->id};
        overlay->SetupStep(step, building.get(), ds ? &*ds : nullptr);
    });
    DeploySeams::tutorialFreeArrow.install([] {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->FreeArrow();
    });
    DeploySeams::tutorialHide.install([] {
        if (TutorialLogic* overlay = TutorialLogic::instance.get())
            overlay->gameObject()->SetActive(false);
    });
}

}  // namespace

void InstallTutorialSeams() {
    InstallTownTutorialSeams();
    InstallScreenTutorialSeams();
    InstallBattleTutorialSeams();
}
