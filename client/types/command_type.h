#pragma once
// The action of a building command-bar button, and the dialog a server reply asks the bar to
// open.

enum class CommandType : int {
    None = 0,  // no pending dialog
    Create = 1,
    CreateCancel = 2,
    Info = 3,
    Upgrade = 4,
    UpgradeCancel = 5,
    UpgradeFinish = 6,
    Remove = 7,
    RemoveCancel = 8,
    RemoveFinish = 9,
    Boost = 10,
    BoostAll = 11,
    Training = 12,
    Research = 13,
    ArmyTraining = 14,
    SkillTraining = 15,
    ShipFill = 16,
    ShipCurrent = 17,  // set by the current-army reply
    ShipList = 18,     // set by the army-list reply
};
