#pragma once
// Seams through which the town reaches the screens and the tutorial that are built elsewhere:
// the shop, the ship dialog, options, quests, rankings, the quest badge, the tutorial overlay
// and the tutorial raid. Each is a Hook (client/hooks/hook.h) named after the call it stands
// for; with none installed the call does nothing and the town goes on with its own part.
//
// All of them are called on the main thread, from the town's fixed step, its button handlers
// and AddAllEvents.
#include "client/hooks/hook.h"
#include "client/types/tutorial_object.h"

// The kind of shop UIShop::Show opens.
enum class TownShopKind { Normal, House };

// One row of the tutorial step table (TutorialLogic::l_dstates): the step, the shop category
// (-1 for other rows) and the index or building id the row's routine reads.
struct TownTutorialRow {
    int step = -1;
    int category = -1;
    int id = -1;
};

struct TownSeams {
    // UIShop::Show(kind): opens the building shop on the categories of KShopData.
    static inline Hook<TownShopKind> shopShow;
    // Starts UIShop::ShowCategory(step, row): opens the row's shop category and points the step
    // at its first tile.
    static inline Hook<const TutorialObject&, const TownTutorialRow&> shopShowCategory;
    // Starts UIDialogShip::ShowItem(step, row): points the step at the train button of the
    // ship dialog's card at the row's index.
    static inline Hook<const TutorialObject&, const TownTutorialRow&> shipShowItem;
    // UIOption::Show(): opens the options.
    static inline Hook<> optionShow;
    // UIOption::removeShadows(false): applies the stored shadow setting to the buildings.
    static inline Hook<bool> optionRemoveShadows;
    // UIDialogQuest::Show() and UIDialogRank::Show(): open the quests and the rankings.
    static inline Hook<> questShow;
    static inline Hook<> rankShow;
    // KNotificationBadge::setBadgeValue(count): the finished-quest badge of the HUD.
    static inline Hook<int> questBadge;
    // TutorialLogic::l_dstates: the installed function writes the row whose step equals the
    // state into the row and sets found (the town passes found false).
    static inline Hook<int, TownTutorialRow&, bool&> tutorialRow;
    // TutorialLogic::SetupStep(step, none, none): shows the step on the tutorial overlay.
    static inline Hook<const TutorialObject&> tutorialSetupStep;
    // TutorialLogic::removeBackground(): clears the overlay's dark background.
    static inline Hook<> tutorialRemoveBackground;
    // The tutorial raid (SceneTown::StartEnemyAttack): a ship drops archers on the player's own
    // base and the base's defences shoot them.
    static inline Hook<> startTutorialRaid;
    // UIDialogNamePick::AddAllEvents, UIDialogQuest::AddAllEvents and UIOption::AddAllEvents:
    // the screens subscribe their answer handlers again after a reconnect.
    static inline Hook<> screensAddAllEvents;
};
