// The battle across a focus loss and the watchdog's reconnect: the army held aside, the field
// standing still, the events subscribed again and the countdowns taken again from the
// server's times.
#include <string>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/scene/battle_time.h"
#include "battle/scene/next_opponent.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm_manager.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/time.h"
#include "engine/log.h"

void SceneBattle::OnApplicationFocus(bool hasFocus) {
    engine::Log::info(std::string("1: APPLICATION FOCUS: ") + (hasFocus ? "true" : "false"));
    if (!hasFocus) {
        if (auto manager = KCommManager::instance.load())
            if (auto units = manager->KGetAttackUnits())
                l_tempUnits = units;
        if (serverPanel)
            serverPanel->FocusChanged(false);
        // The field and both countdowns stand still until the reconnect completes.
        engine::Time::setTimeScale(0.0F);
        return;
    }
    if (serverPanel)
        serverPanel->FocusChanged(true);
    if (b_switchingScenes)
        engine::Time::setTimeScale(1.0F);
}

bool SceneBattle::requestAgain(const std::string& rootKey) const {
    // The watchdog repeats the last request when it went unanswered and only reads; any other
    // lost request is the battle's to send again.
    return handoff_->lastRequest.get() != rootKey;
}

void SceneBattle::AddAllEvents() {
    engine::Log::info("addallevents battle");
    auto manager = KCommManager::instance.load();
    if (!manager) {
        engine::Log::info("KComm null in battle addall events");
        return;
    }
    // The ship-arrival handler is an event of Ship and stays; the tutorial's goes with the
    // connection like the others.
    subscribe(false, true);
    if (NextOpponent* panel = nextOppPanel.get())
        panel->AddAllEvents();
    if (!mapTaken_) {
        if (opponent_ && requestAgain("getOpponentMapRequest"))
            manager->getOpponentMap(opponent_->i_ID, false);
        return;
    }
    engine::Log::info("addallevents battle DONE");
    // The army's answer was lost with the connection.
    if (armyRequested_ && armyLoadCount_ == 0 && !handoff_->b_canLoadArmy &&
        !handoff_->arrived.army && requestAgain("getArmyRequest"))
        manager->getArmy();
}

void SceneBattle::ContinueBattle() {
    engine::Log::info("Continue battle!");
    engine::Time::setTimeScale(1.0F);
    if (BEGround* grid = ground ? ground.get() : BEGround::instance())
        for (const auto& entry : grid->GetBuildingList())
            if (Building* building = entry.building.get())
                building->AddAllEvents();
    if (l_tempUnits)
        if (auto manager = KCommManager::instance.load())
            manager->KSetAttackUnits(l_tempUnits);
    const std::int64_t now = UnixSecondsNow();
    if (InGame) {
        engine::Log::info("In battle");
        const std::int64_t left = startAttack ? SignedSecondsUntil(startAttack->endTime, now) : 0;
        timeEnd = static_cast<float>(left);
        if (left <= 0) {
            engine::Log::info("Time out return to town!");
            if (auto manager = KCommManager::instance.load())
                manager->quitAttack();
        }
        return;
    }
    engine::Log::info("Not In battle!");
    const std::int64_t d = opponent_ ? SignedSecondsUntil(opponent_->lobbyTime, now) : 0;
    if (d > 0)
        timeStart = static_cast<float>(d);
    else if (!isStartAttackCalled)
        GameStart();
}
