#pragma once
// One tutorial step as the server sent it (the tutorial answer), shown by the tutorial overlay.
// professor and arrowPlace hold the server's numbers as sent, also ones not named below (read
// them with a default branch).
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

struct TutorialObject {
    // Who speaks.
    enum eProfessors : int { eP_NONE = -1, eP_Male = 0, eP_Female = 1 };
    // Where the pointer arrow stands beside the control.
    enum eArrowPlace : int {
        eAP_NONE = -1,
        eAP_LEFT = 0,
        eAP_RIGHT = 1,
        eAP_TOP = 2,
        eAP_BOTTOM = 3
    };

    // The step number.
    int currentState = 0;
    eProfessors professor = eP_NONE;
    eArrowPlace arrowPlace = eAP_NONE;
    // The professor's text.
    std::string s_helpText;
    // Name of the scene object to press; empty or a single blank for none.
    std::string nameOfButton;
    // That object, looked up by the scene (main thread only).
    engine::Ref<engine::RectTransform> t_needToPress;
    bool b_canShowDragonSelector = false;
    // The step runs the town's demonstration raid.
    bool b_showAttackOnMap = false;
    bool b_showNameSelector = false;
};
