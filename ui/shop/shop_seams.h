#pragma once
// Calls from the building shop into the town, which is built elsewhere. Each is a Hook
// (client/hooks/hook.h) named after the call it stands for, which its owner installs; with none
// installed the call does nothing. All are called on the main thread.
#include "client/hooks/hook.h"

struct ShopTownSeam {
    // SceneTown::setInteractableAllButton(interactable): switches every town HUD button; the
    // shop turns them off when it closes during the tutorial.
    static inline Hook<bool> setInteractableAllButton;
};
