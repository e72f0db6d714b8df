#pragma once
// Seams through which the battle scene reaches the parts of the battle that are built
// elsewhere: the unit registry, the defences, the battle buttons and the battle tutorial, the
// damage panel and the result dialog. Each is a Hook (client/hooks/hook.h) that its owner
// installs for the process; with none installed the call does nothing and the scene goes on
// with its own part of the step.
//
// Every one of them is called on the main thread (the fixed step, a frame or a button).
#include <memory>

#include "client/comm/kcomm_events.h"
#include "client/hooks/hook.h"

class Building;
class Ship;

struct BattleUnitSeams {
    // BEUnitManager::LoadUnitPrefabs: the registry loads the unit templates 1 to 9.
    static inline Hook<> loadUnitPrefabs;
    // The unit half of SceneBattle::StopAllAttack: every live unit of every group of
    // BEUnitManager::instance drops its target (BEUnit::TargetReset), stops firing
    // (KUnitBase::Stop), gets stopAttacking set and the state Idle.
    static inline Hook<> stopAllUnits;
};

struct BattleDefenseSeams {
    // KDefenseBase::Stop on the building's centre object. The installed function sets the flag
    // (the scene passes false) when the centre object carries a KDefenseBase; the scene then
    // marks the building as under upgrade, which keeps the defence idle.
    static inline Hook<Building&, bool&> stopDefense;
};

struct BattleButtonSeams {
    // SceneBattle::AddButtonUnit(ID, Count, shipModel, shipUniqueID): one unit button, made
    // under the scene's unit-button root after the previous buttons were removed. The index is
    // the button's place among the unit buttons (also the unit group its units land in).
    static inline Hook<int /*index*/, int /*ID*/, int /*Count*/, int /*shipModel*/,
                       const std::string& /*shipUniqueID*/>
        addButtonUnit;
    // SceneBattle::AddButtonItem(skill, false): one skill button, made under the scene's
    // skill-button root; index is its place among the skill buttons.
    static inline Hook<int /*index*/, const KAttackUnits::Skill&> addButtonItem;
    // The skill-button step of an attack-state reply: the KBattleItem of the reported skill
    // takes its next price, every skill button is tested against the energy
    // (BattleButton::gotEnoughResources) and a selected skill that cannot be paid is
    // deselected. skill is null when the reply named none.
    static inline Hook<int /*energy*/, const std::shared_ptr<const KReportStateResponse::Skill>&>
        applyEnergy;
    // BattleButton::Update(deltaTime) of every button (the cool-down step), once per frame.
    static inline Hook<float> updateButtons;
    // SceneBattle::ShipArrived(ship): the drop routine of a ship that reached its target.
    static inline Hook<Ship&> shipArrived;
    // The battle tutorial's dispatch of one server step (the fixed step's last branch).
    static inline Hook<const TutorialObject&> showTutorialStep;
};

struct BattleResultSeams {
    // EnemyDamagePanel::AddStar(starCount) and EnemyDamagePanel::AddProgress(progress).
    static inline Hook<int /*starCount*/, int /*progress*/> damageProgress;
    // UIDialogBattleResult::Show(isWin, report): the result dialog after the end report.
    static inline Hook<bool, const KEndAttackReport&> showResult;
};
