#pragma once
// Calls from the dialogs into parts of the town that are built elsewhere. Each is a Hook
// (client/hooks/hook.h) named after the call it stands for, which its owner installs; with none
// installed the call does nothing. All are called on the main thread.
#include "client/hooks/hook.h"

struct SceneTownSeam {
    // BETween::alpha(SceneTown::instance->ground, 0.1f, 0, 0): the alpha tween on the town
    // ground's object that opening a dialog (and pressing a command-bar button) starts in the
    // town.
    static inline Hook<> groundFade;
};
