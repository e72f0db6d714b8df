#pragma once
// The unit-training screens and the star component this client keeps without behaviour: no
// operation opens them. UIDialogTraining::Show does nothing.
#include "engine/core/component.h"
#include "ui/dialog/ui_dialog_base.h"

class UIDialogTraining : public UIDialogBase {
  public:
    static void Show() {}
};

class UIDialogUnitInfo : public UIDialogBase {};

class UIUnitItem : public engine::Component {};

class UIUnitQueItem : public engine::Component {};

class KStarBase : public engine::Component {};
