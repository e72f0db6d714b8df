// The battle across a focus loss and the watchdog's reconnect, and the next-opponent panel.
// The watchdog's side is played by hand here: closing the connection clears every KComm
// event (KComm::ClearAllEvents), the watchdog then calls AddAllEvents on the scene and, once
// the session is resumed, the battle resume hook.
#include <gtest/gtest.h>

#include "base/grid/be_ground.h"
#include "battle/scene/next_opponent.h"
#include "client/sound/k_audio_manager.h"
#include "client/watchdog/battle_resume_hook.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "tests/game/battle_scene_support.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

using battletest::Army;
using battletest::BattleFixture;
using gametest::RaiseKCommEvent;

// The helpers are the separate steps of one outage, chained by a test as away(), reconnect(),
// resume(). Time stands still from the focus loss until resume() sets the scale, so frames run in
// between do not count the battle down.
class BattleResumeTest : public BattleFixture {
  protected:
    // The connection closes and is rebuilt; the scene subscribes again.
    void reconnect() {
        // The old subscriptions have to go first, as they do when a real connection closes. The
        // subscriber counts read after a reconnect then come from the new AddAllEvents alone.
        KComm::ClearAllEvents();
        battle()->AddAllEvents();
    }
    // The resumed session: the watchdog sets the time scale and continues the battle.
    bool resume() {
        // Focus coming back leaves the scale at 0 outside a scene change, and the countdown stands
        // at that scale. It is therefore put back by hand before the hook runs.
        engine::Time::setTimeScale(1.0F);
        // Starts as true so that a false result proves the hook wrote it. The hook's answer comes
        // back through this reference, while the return value of call() is checked on its own.
        bool fighting = true;
        EXPECT_TRUE(BattleResumeHook::continueBattle.call(fighting));
        return fighting;
    }
    void away(double seconds) {
        battle()->OnApplicationFocus(false);
        // The clock jumps by the whole absence before a single frame runs. The half second of
        // frames after it runs at time scale 0, so the scene's own countdown cannot notice the
        // jump. The recount on resume has to find it.
        engine().manualClock()->advance(seconds);
        runFor(0.5);
        battle()->OnApplicationFocus(true);
    }
};

TEST_F(BattleResumeTest, FocusLossHoldsTheArmyAndStandsTheLobbyStill) {
    toLobby(2, 20);
    auto army = server().manager()->KGetAttackUnits();
    battle()->OnApplicationFocus(false);
    // Compares pointers, not contents: the scene has to hold the very object the manager had.
    EXPECT_EQ(battle()->l_tempUnits, army);
    EXPECT_EQ(engine::Time::timeScale(), 0.0F);
    ASSERT_TRUE(KServerPanel::instance);
    EXPECT_EQ(KServerPanel::instance->connectionState(), KServerPanel::eCS_OFFFOCUS);
    const float before = battle()->timeStart;
    runFor(3.0);
    // An exact comparison is right here, because at scale 0 nothing at all may be taken off during
    // the three seconds.
    EXPECT_EQ(battle()->timeStart, before) << "the countdown stands";
    battle()->OnApplicationFocus(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0F) << "until the reconnect completes";
}

TEST_F(BattleResumeTest, LobbyFocusLossPastTheLobbyEndStartsAtOnceOnContinue) {
    toLobby(2, 20);
    // The lobby lasts 20 seconds and the absence 30, so its end lies about 10 seconds in the past
    // when the battle is resumed.
    away(30.0);
    reconnect();
    // Subscribing again must not ask for the start. The request comes from the resume hook, which
    // is why it is counted both before and after resume().
    EXPECT_EQ(server().count("startAttackRequest"), 0u);
    engine::LogCapture log;
    EXPECT_FALSE(resume()) << "the fight has not begun";
    EXPECT_EQ(server().count("startAttackRequest"), 1u);
    EXPECT_TRUE(log.contains("Continue battle!"));
    EXPECT_TRUE(log.contains("Not In battle!"));
    // Gives the running countdown a second in which to reach its own end. The hook has already
    // asked for the start, so the count has to stay at 1.
    runFor(1.0);
    EXPECT_EQ(server().count("startAttackRequest"), 1u) << "the countdown does not ask again";
}

TEST_F(BattleResumeTest, LobbyFocusLossBeforeTheLobbyEndTakesTheCountdownFromTheServerTime) {
    toLobby(2, 60);
    away(25.0);
    reconnect();
    resume();
    // The lobby end is 60 seconds after loading and 25 have gone, which leaves 35. A countdown
    // that merely went on from where it stood would still be near 60. The tolerance of 1 covers
    // whole seconds and the frames run meanwhile.
    EXPECT_NEAR(battle()->timeStart, 60.0F - 25.0F, 1.0F);
    EXPECT_EQ(server().count("startAttackRequest"), 0u);
}

TEST_F(BattleResumeTest, FocusBackWhileLeavingRunsTimeAtOnce) {
    toLobby();
    // Retreating from the lobby begins the change of scene, so this focus return has no reconnect
    // to wait for. The scale must go back to 1 at once, or the change to the town would not
    // finish.
    battle()->OnButtonRetreat();
    battle()->OnApplicationFocus(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0F);
    battle()->OnApplicationFocus(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0F) << "a scene change has begun";
    runFor(1.3);
    EXPECT_EQ(activeScene(), "Town");
}

TEST_F(BattleResumeTest, ContinueRestoresTheHeldArmyToTheRebuiltManager) {
    toLobby();
    auto army = server().manager()->KGetAttackUnits();
    battle()->OnApplicationFocus(false);
    server().manager()->KSetAttackUnits(nullptr);  // the rebuilt manager has none
    reconnect();
    resume();
    // Same pointer as before the loss: the army comes from what the scene held, since the
    // manager's own was set to null above.
    EXPECT_EQ(server().manager()->KGetAttackUnits(), army);
}

TEST_F(BattleResumeTest, FocusLossBeforeTheArmyHoldsNothing) {
    // Only the scene is loaded, with neither map nor army delivered, so the manager has no units
    // to hold. Resuming must then leave the manager's null as it is.
    loadBattle();
    battle()->OnApplicationFocus(false);
    EXPECT_EQ(battle()->l_tempUnits, nullptr);
    reconnect();
    resume();
    EXPECT_EQ(server().manager()->KGetAttackUnits(), nullptr);
}

TEST_F(BattleResumeTest, InGameFocusLossRecountsTheEndAndQuitsWhenItHasPassed) {
    toGame(100);
    away(40.0);
    reconnect();
    EXPECT_TRUE(resume()) << "the fight runs";
    // The fight ends 100 seconds after the start and 40 have passed, so 60 remain.
    EXPECT_NEAR(battle()->timeEnd, 60.0F, 1.0F);
    EXPECT_EQ(server().count("quitAttackRequest"), 0u);

    // The second absence outlasts what is left: about 60 seconds less 90 is below zero. The resume
    // then has to quit the attack where the first one let it run.
    away(90.0);
    reconnect();
    engine::LogCapture log;
    resume();
    EXPECT_TRUE(log.contains("Time out return to town!"));
    EXPECT_EQ(server().count("quitAttackRequest"), 1u);
}

TEST_F(BattleResumeTest, AddAllEventsSubscribesEachHandlerOnceIncludingTheTutorial) {
    toLobby();
    reconnect();
    // A second call with no clearing in between. The counts below stay at 1, so subscribing twice
    // must not make a handler run twice for one event.
    battle()->AddAllEvents();
    EXPECT_EQ(KComm::KEventOpponentMap.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventGetArmy.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventFStartAttack.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventEndAttackReport.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventFindOpponent.subscriberCount(), 1u) << "the panel's handler";
    int steps = 0;
    BattleButtonSeams::showTutorialStep.install([&](const TutorialObject&) { ++steps; });
    EXPECT_TRUE(
        RaiseKCommEvent(KComm::KEventTutorialObject, std::make_shared<const TutorialObject>()));
    runFor(0.05);
    // The installed function refers to the local variable steps, so it has to be removed before
    // the test returns.
    BattleButtonSeams::showTutorialStep.clear();
    EXPECT_EQ(steps, 1) << "the tutorial's steps reach the battle after a reconnect";
    // The start after the reconnect is taken.
    deliverStart(100);
    runFor(0.05);
    EXPECT_TRUE(battle()->InGame);
}

TEST_F(BattleResumeTest, AddAllEventsWithoutAManagerSubscribesNothing) {
    toLobby();
    KComm::ClearAllEvents();
    server().manager()->closeConnection();
    KCommManager::instance.withdraw(server().manager());
    engine::LogCapture log;
    battle()->AddAllEvents();
    EXPECT_TRUE(log.contains("KComm null in battle addall events"));
    EXPECT_EQ(KComm::KEventGetArmy.subscriberCount(), 0u);
}

TEST_F(BattleResumeTest, AReconnectWhileTheBaseLoadsAsksForItOnceWithTheWatchdogsRepeat) {
    loadBattle(77);
    ASSERT_EQ(server().count("getOpponentMapRequest"), 1u);
    // The map request went out last and unanswered: the watchdog sends it again itself.
    reconnect();
    // Still 1: the battle leaves the repeat to the watchdog as long as the map request is the last
    // one sent.
    EXPECT_EQ(server().count("getOpponentMapRequest"), 1u);
    // Another request after it: the map request is the battle's to repeat.
    server().manager()->getRankedUsers();
    // Two reconnects add a single request. The first finds the ranked-users request last and asks
    // for the map again, which makes the map request the last one. The second therefore leaves it
    // alone, and the count goes from 1 to 2.
    reconnect();
    reconnect();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 2u);
    EXPECT_EQ(server().last().integer("opponentId"), 77);
}

TEST_F(BattleResumeTest, AnArmyLostWithTheConnectionIsAskedForOnce) {
    loadBattle();
    deliverMap(1);
    runFor(0.2);
    ASSERT_EQ(server().count("getArmyRequest"), 1u);
    reconnect();
    EXPECT_EQ(server().count("getArmyRequest"), 1u) << "the watchdog repeats the last request";
    server().manager()->getRankedUsers();
    // The rule for the map holds for the army too: the first reconnect repeats the request, and
    // the second finds it last and unanswered and sends nothing.
    reconnect();
    reconnect();
    EXPECT_EQ(server().count("getArmyRequest"), 2u);
    deliverArmy(Army({{1, 3, "ship-1"}}, {}));
    runFor(0.05);
    server().manager()->getRankedUsers();
    reconnect();
    EXPECT_EQ(server().count("getArmyRequest"), 2u) << "an army that arrived is not asked again";
}

// ---- the next opponent ----

class NextOpponentTest : public BattleResumeTest {
  protected:
    // The find-opponent answer: the dispatcher replaces the current opponent, then raises.
    void findAnswer(int result, int newId = 88) {
        // The new opponent has to be in place before the event is raised, because the event
        // carries only the result. The default id 88 differs from the 77 that toLobby() loads, so
        // a test can tell which of them the battle is using.
        KPlayerData::currentOpponent.set(
            std::make_shared<const KOpponent>(battletest::Opponent(newId, inSeconds(30))));
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventFindOpponent, result));
    }
    UIDialogMessage* box() { return UIDialogMessage::instance.get(); }
};

TEST_F(NextOpponentTest, TheButtonAsksForAnotherOpponentWithoutGems) {
    toLobby();
    battle()->nextOpponentBtn->onClick.Invoke();
    ASSERT_EQ(server().count("findOpponentRequest"), 1u);
    EXPECT_EQ(server().last().integer("withGem"), 0);
}

TEST_F(NextOpponentTest, AnswerZeroReloadsTheBattleForTheNewOpponentWithoutAQuit) {
    toLobby();
    findAnswer(0);
    runFor(0.05);
    EXPECT_TRUE(battle()->b_switchingScenes);
    EXPECT_TRUE(battle()->loadingLogic->gameObject()->activeSelf()) << "the clouds close";
    // Empties the request record before the reload, so the counts below belong to the new scene
    // alone.
    server().clear();
    runFor(1.2);
    EXPECT_EQ(activeScene(), "Battle");
    EXPECT_EQ(server().count("quitAttackRequest"), 0u);
    ASSERT_EQ(server().count("getOpponentMapRequest"), 1u);
    EXPECT_EQ(server().last().integer("opponentId"), 88);
    // This is the instance of the reloaded scene. Pointers taken from battle() before the change
    // must not be used after it.
    ASSERT_NE(battle(), nullptr);
    EXPECT_EQ(battle()->opponent()->i_ID, 88);
    EXPECT_FALSE(battle()->b_switchingScenes);
}

TEST_F(NextOpponentTest, AnswerThreeOffersGemsAndTheBattleStaysOnItsBase) {
    toLobby(3);
    findAnswer(3);
    runFor(0.25);
    EXPECT_FALSE(UIDialogMessage::IsShow());
    // The message comes with a delay: it is absent after 0.25 seconds and must be there after 0.45
    // in total.
    runFor(0.2);
    ASSERT_TRUE(box());
    // With price rows the message stands on the error line under them.
    EXPECT_EQ(box()->ErrorMsg->text(), "Do you want to attack with Diamonds?");
    EXPECT_EQ(box()->Title->text(), "Not enough gold!");
    EXPECT_EQ(box()->ebb_currentBehaviour, UIDialogMessage::eBB_ATTACK_WITHGEM);
    engine::Transform* gems = box()->b_btn->transform()->Find("WithGem/GemText");
    ASSERT_NE(gems, nullptr);
    // Opponent() sets the gem price to 40 plus the id, so 88 gives 128. The loaded opponent 77
    // would give 117.
    EXPECT_EQ(gems->gameObject()->GetComponent<engine::Text>()->text(), "128")
        << "the new opponent's gem price";
    EXPECT_EQ(battle()->opponent()->i_ID, 77) << "the battle keeps the opponent it loaded";
    EXPECT_FALSE(battle()->b_switchingScenes);

    // A reconnect afterwards neither asks for nor loads the new opponent's map.
    server().manager()->getRankedUsers();
    reconnect();
    resume();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 1u);
    // Calls the map loading directly, as a stray event might. The three buildings from toLobby(3)
    // must survive it, although the current opponent is now 88.
    battle()->handoff()->KLoadOpponentMap();
    runFor(0.5);
    EXPECT_EQ(BEGround::instance()->GetBuildingList().size(), 3u) << "the base is unchanged";
    EXPECT_EQ(battle()->opponent()->i_ID, 77);
}

TEST_F(NextOpponentTest, AnswerFourSaysTheGemsAreShort) {
    toLobby();
    findAnswer(4);
    runFor(0.45);
    ASSERT_TRUE(box());
    EXPECT_EQ(box()->Message->text(), "There is not enough Diamonds");
    EXPECT_EQ(box()->Title->text(), "Whoops!");
    EXPECT_EQ(box()->ebb_currentBehaviour, UIDialogMessage::eBB_CLOSE);
    EXPECT_EQ(battle()->opponent()->i_ID, 77);
    server().manager()->getRankedUsers();
    reconnect();
    resume();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 1u);
}

TEST_F(NextOpponentTest, OtherAnswersLeaveThePanelAndTheBattle) {
    toLobby();
    findAnswer(5);
    // Well past the 0.45 seconds after which a message shows and the 1.2 or so that a reload
    // takes, so neither is merely late.
    runFor(1.5);
    EXPECT_FALSE(UIDialogMessage::IsShow());
    EXPECT_FALSE(battle()->b_switchingScenes);
    EXPECT_EQ(battle()->nextOppPanel->lastResult(), 5);
}

}  // namespace
