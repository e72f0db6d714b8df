#pragma once
// Seams through which the tutorial overlay reaches screens built elsewhere. Each is a Hook
// (client/hooks/hook.h) named after the call it stands for; with none installed the call does
// nothing. Called on the main thread.
#include "client/hooks/hook.h"

struct TutorialSeams {
    // UIDialogNamePick::Show(): opens the nickname picker (the nickname step of the tutorial).
    static inline Hook<> namePickShow;
};
