/*
 * Fills the hooks through which the town and its screens call each other without including one
 * another's headers. Hooks on TownSeams and TutorialSeams lead into the dialogs, those on
 * ScreensTownSeams lead back to SceneTown. Apart from the static entry points, each lambda looks
 * its target up when called, so installing needs no town or dialog to exist yet, and a call
 * without one does nothing.
 */
#include "ui/quest/screens_seams_install.h"

#include "base/town/scene_town.h"
#include "base/town/town_seams.h"
#include "base/tutorial/tutorial_seams.h"
#include "client/comm/kcomm_manager.h"
#include "ui/option/ui_dialog_name_pick.h"
#include "ui/option/ui_option.h"
#include "ui/quest/k_notification_badge.h"
#include "ui/quest/screens_seams.h"
#include "ui/quest/ui_dialog_quest.h"
#include "ui/rank/ui_dialog_rank.h"

void InstallScreensSeams() {
    TownSeams::questShow.install([] { UIDialogQuest::Show(); });
    TownSeams::rankShow.install([] { UIDialogRank::Show(); });
    TownSeams::questBadge.install([](int count) {
        // The count lives with the connection: without a manager the badge stays as it is.
        if (!KCommManager::instance.load())
            return;
        if (KNotificationBadge* badge = KNotificationBadge::instance.get())
            badge->setBadgeValue(count);
    });
    TownSeams::optionShow.install([] { UIOption::Show(); });
    TownSeams::optionRemoveShadows.install([](bool needToSave) {
        if (UIOption* option = UIOption::instance.get())
            option->removeShadows(needToSave);
    });
    TutorialSeams::namePickShow.install([] { UIDialogNamePick::Show(); });
    // Renews the event subscriptions of three screens. The quest dialog's AddAllEvents belongs to
    // an object, so it needs the instance, whereas the other two are static.
    TownSeams::screensAddAllEvents.install([] {
        UIDialogNamePick::AddAllEvents();
        if (UIDialogQuest* quests = UIDialogQuest::instance.get())
            quests->AddAllEvents();
        UIOption::AddAllEvents();
    });

    // Looking up the instance on each call means the hook follows whichever town is current rather
    // than holding on to an earlier one.
    ScreensTownSeams::changeToView.install([] {
        if (SceneTown* town = SceneTown::instance.get())
            town->changeToView();
    });
    ScreensTownSeams::updateName.install([] {
        if (SceneTown* town = SceneTown::instance.get())
            town->updateName();
    });
    ScreensTownSeams::setInteractableAllButton.install([](bool interactable) {
        if (SceneTown* town = SceneTown::instance.get())
            town->setInteractableAllButton(interactable);
    });
}
