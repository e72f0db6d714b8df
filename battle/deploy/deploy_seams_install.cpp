/*
 * Routes calls from the battle's button, arrival, tutorial and health hooks to the current
 * SceneBattle. The installed functions hold no state of their own and look the scene up at each
 * call, so they need not be installed again when the instance changes.
 */
#include "battle/deploy/deploy_seams_install.h"

#include <memory>
#include <string>

#include "battle/health/health_seams.h"
#include "battle/scene/battle_seams.h"
#include "battle/scene/scene_battle.h"

namespace {

template <class F>
void withBattle(F&& f) {
    // With no battle scene the call is dropped silently. The callback runs before withBattle
    // returns, which is why the lambdas below may capture their arguments by reference.
    if (SceneBattle* battle = SceneBattle::instance.get())
        f(*battle);
}

}  // namespace

void InstallDeploySeams() {
    // The first integer of this hook and of the item hook is not passed on.
    BattleButtonSeams::addButtonUnit.install([](int, int ID, int Count, int shipModel,
                                                const std::string& shipUniqueID) {
        withBattle([&](SceneBattle& b) { b.AddButtonUnit(ID, Count, shipModel, shipUniqueID); });
    });
    BattleButtonSeams::addButtonItem.install([](int, const KAttackUnits::Skill& skill) {
        withBattle([&](SceneBattle& b) { b.AddButtonItem(skill, false); });
    });
    BattleButtonSeams::applyEnergy.install(
        [](int energy, const std::shared_ptr<const KReportStateResponse::Skill>& skill) {
            withBattle([&](SceneBattle& b) { b.applyButtonEnergy(energy, skill); });
        });
    BattleButtonSeams::updateButtons.install(
        [](float dt) { withBattle([&](SceneBattle& b) { b.updateButtons(dt); }); });
    BattleButtonSeams::shipArrived.install(
        [](Ship& ship) { withBattle([&](SceneBattle& b) { b.ShipArrived(ship); }); });
    BattleButtonSeams::showTutorialStep.install([](const TutorialObject& step) {
        withBattle([&](SceneBattle& b) { b.showTutorialStep(step); });
    });
    HealthSeams::updateUnitDeadCount.install([](const std::string& shipUniqueID) {
        withBattle([&](SceneBattle& b) { b.updateUnitDeadCount(shipUniqueID); });
    });
}
