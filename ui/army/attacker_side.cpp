/*
 * Supplies two constant tables that let the shared card, list and info classes work without
 * branching on army or skill. The lambdas capture nothing, so they convert to the plain function
 * pointers of AttackerSide.
 */
#include "ui/army/attacker_side.h"

#include "ui/army/ui_dialog_army_info.h"
#include "ui/army/ui_dialog_army_training.h"
#include "ui/army/ui_dialog_army_upgrade.h"

const AttackerSide& AttackerSide::Army() {
    // The values are matched to the fields by position. Neighbouring paths and flags have the same
    // type, so a swapped pair would still compile.
    static const AttackerSide side{
        KComm::eAO_ARMY,
        "KGUI/ArmyTraining/Portrait/",
        "KGUI/ArmyTraining/Portrait/black/",
        "KGUI/ArmyTraining/Full/",
        "KGUI/ArmyTraining/Portrait/",
        false,
        false,
        &KComm::KEventGetDefaultArmyInfo,
        &KComm::KEventGetUpgradeArmyInfo,
        [] { UIDialogArmyTraining::Show(); },
        [] { UIDialogArmyTraining::Hide(); },
        [](int id) { UIDialogArmyInfo::Show(id); },
        [](int id, const std::string& uniqueId) { UIDialogArmyUpgrade::Show(id, uniqueId); },
    };
    return side;
}

const AttackerSide& AttackerSide::Skill() {
    // Built on the first call and kept until the program ends, so dialogs and cards can hold a
    // plain reference to it.
    static const AttackerSide side{
        KComm::eAO_SKILL,
        "KGUI/SkillTraining/",
        "KGUI/SkillTraining/black/",
        "KGUI/SkillTraining/",
        "KGUI/SkillTraining/",
        true,
        true,
        &KComm::KEventGetDefaultSkillInfo,
        &KComm::KEventGetUpgradeSkillInfo,
        [] { UIDialogSkillTraining::Show(); },
        [] { UIDialogSkillTraining::Hide(); },
        [](int id) { UIDialogSkillInfo::Show(id); },
        [](int id, const std::string& uniqueId) { UIDialogSkillUpgrade::Show(id, uniqueId); },
    };
    return side;
}
