/*
 * Sends the find-opponent request from the button and acts on the answer in a later fixed step.
 * The answer handler is bound to the shared hand-off, not to the panel, so it touches only the
 * atomics there. FixedUpdate then restarts the battle or starts the message coroutine.
 */
#include "battle/scene/next_opponent.h"

#include <string>
#include <vector>

#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/log.h"
#include "ui/dialog/ui_dialog_message.h"

void NextOpponent::Handoff::KFindOpponent(int result) {
    // Stored before either flag is raised, so a fixed step that sees the flag reads this result or
    // a newer one.
    i_result = result;
    if (result == 0)
        canChangeScene = true;
    else if (result == 3 || result == 4)
        canShowMessage = true;
}

void NextOpponent::Awake() {
    AddAllEvents();
}

void NextOpponent::AddAllEvents() {
    events_.clear();
    events_ += KComm::KEventFindOpponent.subscribe(
        KComm::KFindOpponent::bind<&Handoff::KFindOpponent>(handoff_));
}

void NextOpponent::OnDestroy() {
    events_.clear();
}

void NextOpponent::OnNextOpponent() {
    if (auto manager = KCommManager::instance.load())
        manager->findOpponent(false);
}

void NextOpponent::FixedUpdate() {
    // exchange reads and clears the flag in one step, so an answer arriving in between is not
    // lost.
    if (handoff_->canChangeScene.exchange(false))
        if (SceneBattle* battle = SceneBattle::instance.get())
            battle->startNextOpponent();
    if (handoff_->canShowMessage.exchange(false))
        StartCoroutine(showMessage(handoff_->i_result));
}

// The result is passed by value, so another answer during the wait cannot change which message
// appears.
engine::Routine NextOpponent::showMessage(int result) {
    co_await engine::wait::seconds(0.3);
    if (result == 3) {
        // Without a current opponent the dialog shows 0 gems and gets an empty price list.
        auto next = KPlayerData::currentOpponent.get();
        const int gems = next ? next->i_Gem : 0;
        auto prices = std::make_shared<const std::vector<std::vector<int>>>(
            next ? next->l_resources : std::vector<std::vector<int>>{});
        UIDialogMessage::Show("Do you want to attack with Diamonds?", std::to_string(gems),
                              std::string("Not enough gold!"), UIDialogMessage::eBB_ATTACK_WITHGEM,
                              gameObject(), prices);
    } else {
        UIDialogMessage::Show("There is not enough Diamonds", "Ok", std::string("Whoops!"),
                              UIDialogMessage::eBB_CLOSE);
    }
}
