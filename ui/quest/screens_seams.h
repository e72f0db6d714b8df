#pragma once
// What the quest, ranking, options and nickname screens call in the town, each a Hook
// (client/hooks/hook.h) named after the call it stands for; InstallScreensSeams fills them.
// With none installed the call does nothing. Main thread.
#include "client/hooks/hook.h"

struct ScreensTownSeams {
    // SceneTown::changeToView(): the town closes its clouds and loads the view scene for
    // KPlayerData::viewID.
    static inline Hook<> changeToView;
    // SceneTown::updateName(): the HUD's nickname label shows KPlayerData::s_NickName again.
    static inline Hook<> updateName;
    // SceneTown::setInteractableAllButton(interactable): switches every town HUD button.
    static inline Hook<bool> setInteractableAllButton;
};
