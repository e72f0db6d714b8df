/*
 * Runs the builder of each group of screens in turn on the same canvas; nothing here remembers an
 * earlier call, so a second one would run them all again.
 */
#include "ui/dialog/management_screens.h"

#include "engine/core/game_object.h"
#include "ui/army/army_dialogs.h"
#include "ui/dialog/ui_dialog_info.h"
#include "ui/dialog/ui_dialog_upgrade_ask.h"
#include "ui/flying/k_canvas.h"
#include "ui/option/option_dialogs.h"
#include "ui/quest/quest_dialogs.h"
#include "ui/rank/rank_dialogs.h"
#include "ui/ship/ship_dialogs.h"
#include "ui/shop/ui_shop.h"

void CreateManagementScreens(engine::GameObject* canvas) {
    // The canvas is used without a check, so it must not be null.
    engine::Transform* parent = canvas->transform();
    CreateShop(parent);
    CreateInfoDialog(parent);
    CreateUpgradeAskDialog(parent);
    CreateArmyDialogs(parent);
    CreateShipDialogs(parent);
    CreateFlyingResources(canvas);
    CreateQuestScreens(parent);
    CreateRankScreens(parent);
    CreateOptionScreens(parent);
}
