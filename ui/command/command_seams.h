#pragma once
// Calls from the building command bar into screens and services built elsewhere. Each is a
// Hook (client/hooks/hook.h) named after the call it stands for, which its owner installs;
// with none installed the call does nothing. All are called on the main thread.
#include <string>

#include "client/definitions/definition_kinds.h"
#include "client/hooks/hook.h"
#include "client/types/tutorial_object.h"
#include "engine/render/sprite.h"

class Building;

// UIDialogInfo::Show(building): fills the info dialog from the cached building info and opens.
struct UIDialogInfoSeam {
    static inline Hook<Building&> show;
};
// UIDialogUpgradeAsk::Show(building): fills the upgrade dialog from the cached info and opens.
struct UIDialogUpgradeAskSeam {
    static inline Hook<Building&> show;
};
// UIDialogArmyTraining::Show(): the army list of the military headquarters.
struct UIDialogArmyTrainingSeam {
    static inline Hook<> show;
};
// UIDialogSkillTraining::Show(): the skill list of the skill centre.
struct UIDialogSkillTrainingSeam {
    static inline Hook<> show;
};
// UIDialogShipCurrent::Show(army id, unit unique id, quantity): the army an airship carries.
struct UIDialogShipCurrentSeam {
    static inline Hook<int, const std::string&, int> show;
};
// UIDialogShip::Show(): the armies an airship can be filled with.
struct UIDialogShipSeam {
    static inline Hook<> show;
};
// TutorialLogic::FreeArrow() and TutorialLogic::SetupStep(step, no further objects).
struct TutorialLogicSeam {
    static inline Hook<> freeArrow;
    static inline Hook<const TutorialObject&> setupStep;
};
