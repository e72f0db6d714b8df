// KComm::KMessageRecieved end to end: answers and notifications from the test game server, the
// records and events they produce, and which of them return the watchdog to online.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/hooks/client_hooks.h"
#include "engine/log.h"
#include "tests/client/comm_support.h"

namespace {

using namespace commtest;

// Subscribes a lambda to an event for the life of the object (handlers run on the receive
// thread; the lambdas only write into shared, locked state).
template <class Event>
class Subscription {
  public:
    // The callable is moved into subscribe() and the connection it returns is kept as a member, so
    // an event stays subscribed exactly as long as this object is in scope. Whatever a lambda
    // captures by reference must be declared before the subscription, because locals are destroyed
    // in reverse order.
    template <class F>
    Subscription(Event& event, F fn) : connection_(event.subscribe(std::move(fn))) {}

  private:
    engine::Connection connection_;
};

// Values written on the receive thread, read by the test after a settle().
template <class T>
class Box {
  public:
    // Counts writes, not distinct values: two events leave a count of 2 and only the later value.
    // Tests check the count first, so a second, unexpected event does not hide behind the last
    // payload.
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
        ++count_;
    }
    // Returns a copy made under the lock, so the caller can look at it while the receive thread
    // writes again. Empty until the first set().
    std::optional<T> get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

  private:
    // Mutable because the const readers have to lock it as well.
    mutable std::mutex mutex_;
    std::optional<T> value_;
    int count_ = 0;
};

// Every test here starts with a connected client: the base fixture is set up first, then connect()
// runs on top of it. Tests that need other conditions, such as no current scene, change them in
// their own body.
class Dispatch : public CommEndToEnd {
  protected:
    void SetUp() override {
        CommEndToEnd::SetUp();
        connect();
    }
};

// --- log-in ---------------------------------------------------------------------------------

TEST_F(Dispatch, LogInAnswersByResultWithAndWithoutSubscribers) {
    // The end times in the answers are built from this instant and the expected attack times are
    // the distances to it, so the rows hold only while the client measures against the same
    // instant.
    const std::uint64_t now = 1'700'000'000;
    struct Row {
        const char* name;
        std::string answer;
        bool subscribed;
        int loginFinished;
        int newVersion;
        bool stored;  // nickname and tutorial flag
        std::optional<float> underAttack;
    };
    // Every answer carries the nickname and the tutorial flag, also for results 12 and 5. A row
    // that expects nothing stored therefore shows that the client ignored the fields, not that
    // they were absent.
    auto answer = [](int result, std::uint64_t end = 0) {
        return R"({"loginResponse":{"result":)" + std::to_string(result) +
               R"(,"nickname":"Kor","tutorialInProgress":1,"attackEndTime":)" +
               std::to_string(end) + "}}";
    };
    // The subscriber decides more than who is told: with result 0 or 1 the nickname and tutorial
    // flag are expected only if someone listens to the log-in event. The attack time for result 1
    // is kept either way, so now + 5 without a subscriber still gives 5.
    const std::vector<Row> rows = {
        {"0 with a subscriber", answer(0), true, 1, 0, true, std::nullopt},
        {"0 without a subscriber stores nothing", answer(0), false, 0, 0, false, std::nullopt},
        {"1: attack ends in 120 s", answer(1, now + 120), true, 1, 0, true, 120.0F},
        {"1: attack already over", answer(1, now - 30), true, 1, 0, true, -30.0F},
        {"1 without a subscriber keeps the attack only", answer(1, now + 5), false, 0, 0, false,
         5.0F},
        {"12: only the new version", answer(12), true, 0, 1, false, std::nullopt},
        {"5: nothing", answer(5), true, 0, 0, false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one client and the static player data. Without this reset the "Kor"
        // stored by the first row would still be there in the second, which expects an empty
        // nickname.
        KPlayerData::s_NickName.set("");
        KPlayerData::b_needTutorial = false;
        comm->underAttack.reset();
        // The handlers hold the counters through a shared_ptr copied into the lambda, so a counter
        // lives as long as the handler that hits it.
        auto finished = std::make_shared<Counter>();
        auto newVersion = std::make_shared<Counter>();
        // An optional lets the row choose whether a subscription exists at all; it ends with the
        // loop body, so no subscriber carries over to the next row.
        std::optional<Subscription<KComm::KConnected>> sub;
        if (row.subscribed)
            sub.emplace(KComm::KEventLoginFinished, [finished] { finished->hit(); });
        Subscription<KComm::KNewVersionAvailable> nv(KComm::KEventNewVersion,
                                                     [newVersion] { newVersion->hit(); });
        // The answer is registered before the log-in goes out, so that the server has it ready
        // when the request arrives.
        server.onRequest("loginRequest", row.answer);
        requestAndSettle([&] { comm->loginToServer(nullptr); }, "loginResponse");
        EXPECT_EQ(finished->count.load(), row.loginFinished);
        EXPECT_EQ(newVersion->count.load(), row.newVersion);
        EXPECT_EQ(KPlayerData::getNick(), row.stored ? "Kor" : "");
        EXPECT_EQ(KPlayerData::b_needTutorial.load(), row.stored);
        const auto attack = comm->underAttack.get();
        // Presence is compared before the value: a null pointer means no attack was recorded,
        // which differs from an attack whose time has run out. The time is not clamped at zero, so
        // an end at now - 30 must read -30.
        ASSERT_EQ(attack != nullptr, row.underAttack.has_value());
        if (attack) {
            EXPECT_FLOAT_EQ(attack->f_time, *row.underAttack);
        }
    }
}

// The message leaves out several fields and two resource kinds on purpose, so the test fixes the
// defaults as well as the values copied over. Its result is 3, not 0, to show that the event does
// not depend on success.
TEST_F(Dispatch, UserMapBuildsTheUserAsTheGameReadsIt) {
    Box<std::shared_ptr<const User>> got;
    Subscription<KComm::KUserMapDataArrived> sub(
        KComm::KEventUserDataArrived, [&got](std::shared_ptr<const User> u) { got.set(u); });
    pushAndSettle(
        R"({"getUserMapResponse":{"result":3,"startXP":100,"currentLvl":4,)"
        R"("currentXP":150,"maxXP":400,"gem":25,"victoryCup":17,"attackCost":300,)"
        R"("resources":[{"resourceType":1,"currentValue":500,"maxValue":1000},)"
        R"({"resourceType":3,"currentValue":7,"maxValue":70}],)"
        R"("buildings":[{"id":1,"uniqueID":"th-1","lvl":2},{"id":5,"uniqueID":"m-1"}]}})");
    ASSERT_EQ(got.count(), 1) << "raised whatever the result";
    // The count of 1 asserted above guarantees that the optional holds a value; the pointer inside
    // it still needs its own check.
    const auto user = *got.get();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->name, "");
    EXPECT_EQ(user->StartXP, 100);
    EXPECT_EQ(user->CurrentLvl, 4);
    EXPECT_EQ(user->CurrentXP, 150);
    EXPECT_EQ(user->MaxXP, 400);
    EXPECT_EQ(user->Gem, 25);
    EXPECT_EQ(user->attackCost, 300);
    EXPECT_EQ(user->VictoryCups, 17);
    // Neither the sex, the name nor the capitolium flag is in the message: the expected defaults
    // are -1, an empty string and false.
    EXPECT_EQ(user->DragonSex, -1);
    EXPECT_FALSE(user->CanUpgradeCapitolium);
    ASSERT_NE(user->UserGold, nullptr);
    EXPECT_EQ(user->UserGold->CurrentValue, 500);
    EXPECT_EQ(user->UserGold->MaxValue, 1000);
    ASSERT_NE(user->UserStone, nullptr);
    EXPECT_EQ(user->UserStone->CurrentValue, 7);
    // Only resource types 1 and 3 were sent. A kind that is not listed stays a null pointer rather
    // than a zero amount, so readers of a User must test it before use.
    EXPECT_EQ(user->UserWood, nullptr);
    EXPECT_EQ(user->UserIron, nullptr);
    ASSERT_NE(user->buildings, nullptr);
    ASSERT_EQ(user->buildings->size(), 2U);
    EXPECT_EQ((*user->buildings)[0].UniqueID, "th-1");
    EXPECT_EQ((*user->buildings)[1].ID, 5);
}

// --- construction and training --------------------------------------------------------------

struct Started {
    // End minus start of the answer's time span: 1060 - 1000 gives 60, and 170 - 50 gives 120 for
    // training. It goes negative when the end lies before the start.
    int buildTime;
    std::string uniqueId;
    // The army's id for training, 4 in the row below; the construction rows expect 0.
    int id;
    // For construction this is the type in the answer; the training answers carry no type and the
    // event reports 3.
    int type;
    // Construction returns the answer's echo text here, while training puts the ship's unique id
    // in its place.
    std::string echo;
};
struct Missing {
    // One inner list per resource, type first and then value: {1, 500} means 500 of type 1. The
    // order is that of the answer.
    std::vector<std::vector<int>> resources;
    int result;
    int gem;
    std::string uniqueId;
    int type;
    std::string echo;
};

// Construction and training share the same two events, so one table covers both. Each row names at
// most one expected payload, and a row with neither demands that both events stay silent.
TEST_F(Dispatch, ConstructionAndTrainingAnswersRaiseTheirEventWithItsPayload) {
    struct Row {
        const char* name;
        std::function<void(KComm&)> request;
        std::string requestKey;
        std::string answerKey;
        std::string answer;
        std::optional<Started> started;
        std::optional<Missing> missing;
    };
    // The same block goes into the answers for missing resources and for missing gems. The list
    // must be filled for results 1 and 7 and empty for 2 and 6, so the difference can only come
    // from the result code; the gem count of 40 is reported in all four.
    const std::string required =
        R"("required":{"resources":[{"type":1,"value":500},{"type":2,"value":300}],"gem":40})";
    const std::vector<Row> rows = {
        {"construction 0", [](KComm& c) { c.startConstruction(7, "", false, 9, 5, 0, ""); },
         "startConstructionRequest", "startConstructionResponse",
         R"({"startConstructionResponse":{"result":0,"type":0,"uniqueId":"b-9","echo":"",)"
         R"("construction":{"startTime":1000,"endTime":1060}}})",
         Started{60, "b-9", 0, 0, ""}, std::nullopt},
        {"construction 0 ending before it starts gives a negative time",
         [](KComm& c) { c.startConstruction(0, "b-2", false, 0, 0, 1, "lab"); },
         "startConstructionRequest", "startConstructionResponse",
         R"({"startConstructionResponse":{"result":0,"type":1,"uniqueId":"u-2","echo":"lab",)"
         R"("construction":{"startTime":1060,"endTime":1000}}})",
         Started{-60, "u-2", 0, 1, "lab"}, std::nullopt},
        {"construction 1: the missing resources in order",
         [](KComm& c) { c.startConstruction(7, "", false, 9, 5, 0, ""); },
         "startConstructionRequest", "startConstructionResponse",
         R"({"startConstructionResponse":{"result":1,"type":0,"uniqueId":"","echo":"e",)" +
             required + "}}",
         std::nullopt, Missing{{{1, 500}, {2, 300}}, 1, 40, "", 0, "e"}},
        {"construction 2: gems missing, an empty list",
         [](KComm& c) { c.startConstruction(7, "", true, 9, 5, 0, ""); },
         "startConstructionRequest", "startConstructionResponse",
         R"({"startConstructionResponse":{"result":2,"type":0,"uniqueId":"b-1",)" + required + "}}",
         std::nullopt, Missing{{}, 2, 40, "b-1", 0, ""}},
        {"construction 3: neither",
         [](KComm& c) { c.startConstruction(7, "", false, 9, 5, 0, ""); },
         "startConstructionRequest", "startConstructionResponse",
         R"({"startConstructionResponse":{"result":3,"errorMessage":"no"}})", std::nullopt,
         std::nullopt},
        {"training 0", [](KComm& c) { c.startTraining(4, "ship-1", false); },
         "startTrainingRequest", "startTrainingResponse",
         R"({"startTrainingResponse":{"result":0,"shipUniqueId":"ship-1","armyId":4,)"
         R"("armyUniqueId":"army-4","training":{"startTime":50,"endTime":170}}})",
         Started{120, "army-4", 4, 3, "ship-1"}, std::nullopt},
        {"training 7: resources", [](KComm& c) { c.startTraining(4, "ship-1", false); },
         "startTrainingRequest", "startTrainingResponse",
         R"({"startTrainingResponse":{"result":7,"shipUniqueId":"ship-1","armyUniqueId":"a",)" +
             required + "}}",
         std::nullopt, Missing{{{1, 500}, {2, 300}}, 7, 40, "a", 3, "ship-1"}},
        {"training 6: gems", [](KComm& c) { c.startTraining(4, "ship-1", true); },
         "startTrainingRequest", "startTrainingResponse",
         R"({"startTrainingResponse":{"result":6,"shipUniqueId":"ship-1","armyUniqueId":"a",)" +
             required + "}}",
         std::nullopt, Missing{{}, 6, 40, "a", 3, "ship-1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both events are watched in every row, so an answer that raises the wrong one, or both,
        // fails on the counts below.
        Box<Started> started;
        Box<Missing> missing;
        Subscription<KComm::KBuildStartConstruction> s1(
            KComm::KEventBuildStartConstruction,
            [&](int t, const std::string& u, int id, int type, const std::string& e) {
                started.set(Started{t, u, id, type, e});
            });
        Subscription<KComm::KNotEnoughResources> s2(
            KComm::KEventNotEnoughtResources,
            [&](kcomm_types::MissingResources r, int result, int gem, const std::string& u,
                int type, const std::string& e) {
                // A fatal assertion in a lambda only leaves the lambda. On a null list the box
                // stays unset, and the count check after the request then stops the test itself.
                ASSERT_NE(r, nullptr) << "never a null list";
                missing.set(Missing{*r, result, gem, u, type, e});
            });
        server.onRequest(row.requestKey, row.answer);
        // Marks where this row's traffic begins. Several rows send the same request key, and
        // without the mark the wait could be satisfied by a frame from an earlier row.
        const std::size_t from = server.frameCount();
        requestAndSettle([&] { row.request(*comm); }, row.answerKey);
        EXPECT_TRUE(server.waitForRequest(row.requestKey, kWait, from));
        // Fatal, because the payload checks below dereference the optionals and those hold a value
        // only after a write.
        ASSERT_EQ(started.count(), row.started ? 1 : 0);
        ASSERT_EQ(missing.count(), row.missing ? 1 : 0);
        if (row.started) {
            const auto s = *started.get();
            EXPECT_EQ(s.buildTime, row.started->buildTime);
            EXPECT_EQ(s.uniqueId, row.started->uniqueId);
            EXPECT_EQ(s.id, row.started->id);
            EXPECT_EQ(s.type, row.started->type);
            EXPECT_EQ(s.echo, row.started->echo);
        }
        if (row.missing) {
            const auto m = *missing.get();
            EXPECT_EQ(m.resources, row.missing->resources);
            EXPECT_EQ(m.result, row.missing->result);
            EXPECT_EQ(m.gem, row.missing->gem);
            EXPECT_EQ(m.uniqueId, row.missing->uniqueId);
            EXPECT_EQ(m.type, row.missing->type);
            EXPECT_EQ(m.echo, row.missing->echo);
        }
    }
}

// The test sends one request only; the second must come from the client while it handles the
// result-2 answer. That makes this a check on sending from inside a receive handler as well.
TEST_F(Dispatch, CurrentArmiesResult2AsksForTheArmyListFromTheReceiveThread) {
    auto removed = std::make_shared<Counter>();
    Box<std::tuple<int, std::string, int>> current;
    Box<CommandType> list;
    Subscription<KComm::KRemoveServerLoading> w(KComm::KEventRemoveServerLoading,
                                                [removed](bool) { removed->hit(); });
    Subscription<KComm::KGetCurrrentArmy> c(KComm::KEventGetCurrentArmy,
                                            [&](int id, const std::string& u, int n) {
                                                current.set({id, u, n});
                                            });
    Subscription<KComm::KGetListArmy> l(KComm::KEventGetListArmy,
                                        [&](CommandType t) { list.set(t); });
    // Both answers are registered up front, since the follow-up request leaves as soon as the
    // first answer is handled and the test has no point in between to add the second.
    server.onRequest("getCurrentArmiesRequest",
                     R"({"getCurrentArmiesResponse":{"result":2,"shipUniqueId":"ship-7"}})");
    server.onRequest("getListOfArmiesRequest",
                     R"({"getListOfArmiesResponse":{"result":0,"armies":[{"id":3,"count":20,)"
                     R"("uniqueId":"army-3","canChoose":1}]}})");
    const std::size_t from = server.frameCount();
    comm->GetCurrentArmiesRequest("ship-7");
    const auto follow = server.waitForRequest("getListOfArmiesRequest", kWait, from);
    ASSERT_TRUE(follow);
    // The ship id must be carried over from the first answer into the follow-up.
    EXPECT_EQ(follow->json, R"({"getListOfArmiesRequest":{"shipUniqueId":"ship-7"}})");
    EXPECT_EQ(server.requests("getListOfArmiesRequest").size(), 1U);
    ASSERT_TRUE(waitUntil([&] { return list.count() == 1; }));
    // The list event has arrived, but a stray current-army event or a second return to online
    // could still follow; settling first makes the counts below final.
    settle();
    EXPECT_EQ(current.count(), 0) << "the result-2 answer raises nothing";
    EXPECT_EQ(removed->count.load(), 1) << "only the army list returns the watchdog to online";
    EXPECT_EQ(*list.get(), CommandType::ShipList);
    // The event carries only the command type. The armies themselves are read from the player
    // data, which must be filled by the time the event has been handled.
    const auto armies = KPlayerData::l_faArmyList.get();
    ASSERT_NE(armies, nullptr);
    ASSERT_EQ(armies->size(), 1U);
    EXPECT_EQ((*armies)[0].UniqueId, "army-3");
}

TEST_F(Dispatch, ACurrentArmiesAnswerThatOpensNoShipScreenEndsTheModalWait) {
    struct Case {
        int result;
        // Expected calls of the clearModalShow hook for this result, counted once everything has
        // settled.
        int resets;
    };
    // 0 opens the ship's army, 2 asks for the army list, which opens the list.
    const std::vector<Case> cases = {{0, 0}, {1, 1}, {2, 0}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        auto resets = std::make_shared<Counter>();
        // Removes the hook by its token when the loop body ends, also when a fatal assertion
        // returns early, so that neither the next case nor a later test hits this case's counter.
        struct Probe {
            const void* token;
            ~Probe() { ModalHook::clearModalShow.clearIf(token); }
        } probe{ModalHook::clearModalShow.install([resets] { resets->hit(); })};
        auto answers = std::make_shared<Counter>();
        Subscription<KComm::KRemoveServerLoading> w(KComm::KEventRemoveServerLoading,
                                                    [answers](bool) { answers->hit(); });
        server.onRequest("getCurrentArmiesRequest", R"({"getCurrentArmiesResponse":{"result":)" +
                                                        std::to_string(c.result) +
                                                        R"(,"shipUniqueId":"ship-7"}})");
        server.onRequest("getListOfArmiesRequest",
                         R"({"getListOfArmiesResponse":{"result":0,"armies":[]}})");
        const std::size_t from = server.frameCount();
        comm->GetCurrentArmiesRequest("ship-7");
        ASSERT_TRUE(server.waitForRequest("getCurrentArmiesRequest", kWait, from));
        // The sign that the answer was handled differs by result. For 0 and 2 it is the return to
        // online, which for 2 comes from the army list that follows; for 1 and 4 nothing returns
        // to online, so the hook itself is awaited.
        if (c.result == 0 || c.result == 2)
            ASSERT_TRUE(waitUntil([&] { return answers->count.load() == 1; }));
        else
            ASSERT_TRUE(waitUntil([&] { return resets->count.load() == 1; }));
        settle();
        EXPECT_EQ(resets->count.load(), c.resets);
    }
}

// --- the watchdog ---------------------------------------------------------------------------

TEST_F(Dispatch, WhichMessagesReturnTheWatchdogToOnline) {
    struct Row {
        std::string json;
        bool online;
    };
    const std::vector<Row> rows = {
        {R"({"loginResponse":{"result":0}})", false},
        {R"({"loginResponse":{"result":1}})", false},
        {R"({"getKorvelinDatabaseResponse":{"result":0,"buildings":[1,2]}})", true},
        {R"({"getUserMapResponse":{"result":0}})", true},
        {R"({"getKorvelinBuildingByIDResponse":{"result":1}})", true},
        {R"({"getShopResponse":{"result":0}})", true},
        {R"({"getBuildingInfoByIdResponse":{"result":2}})", true},
        {R"({"startConstructionResponse":{"result":9}})", true},
        {R"({"abortConstructionResponse":{"result":0}})", true},
        {R"({"abortConstructionResponse":{"result":3}})", true},
        {R"({"speedUpConstructionResponse":{"result":5}})", true},
        {R"({"constructionFinishedNotify":{"uniqueId":"b"}})", true},
        {R"({"userDataChangedNotify":{"gem":3}})", true},
        {R"({"getSUGemCountResponse":{"result":0}})", true},
        {R"({"productsHarvestResponse":{"result":4}})", true},
        {R"({"reachedProductsMilestoneNotify":{"buildingUniqueId":"m"}})", false},
        {R"({"changePositionResponse":{"result":0}})", true},
        {R"({"getListOfAttackerObjectsResponse":{"result":0}})", true},
        {R"({"getDefaultAttackerInfoResponse":{"result":0,"type":1}})", true},
        {R"({"getUpgradeAttackerInfoResponse":{"result":0,"type":2}})", true},
        {R"({"getCurrentArmiesResponse":{"result":0}})", true},
        {R"({"getCurrentArmiesResponse":{"result":1}})", false},
        {R"({"getCurrentArmiesResponse":{"result":2}})", false},
        {R"({"getCurrentArmiesResponse":{"result":4}})", false},
        {R"({"getListOfArmiesResponse":{"result":0}})", true},
        {R"({"startTrainingResponse":{"result":3}})", true},
        {R"({"trainingFinishedNotify":{}})", true},
        {R"({"findOpponentResponse":{"result":0}})", true},
        {R"({"getOpponentMapResponse":{"result":0}})", true},
        {R"({"getArmyResponse":{"result":0}})", true},
        {R"({"reportAttackStateResponse":{"result":0}})", true},
        {R"({"startAttackResponse":{"result":0}})", true},
        {R"({"startAttackResponse":{"result":3}})", true},
        {R"({"quitAttackResponse":{"result":0}})", true},
        {R"({"endAttackNotify":{"starCount":1}})", true},
        {R"({"getTutorialObjectResponse":{"result":0}})", true},
        {R"({"getUnitCountInShipsResponse":{"result":0,"ships":[]}})", true},
        {R"({"getRankedUsersResponse":{"result":0}})", true},
        {R"({"attackFinishedNotify":{}})", false},
        {R"({"startAttackNotify":{"startTime":1,"endTime":2}})", true},
        {R"({"setGenderResponse":{"result":0}})", true},
        {R"({"getListOfQuestsResponse":{"result":0}})", true},
        {R"({"setNicknameResponse":{"result":1}})", true},
        {R"({"questCompletedNotify":{"mainQuestId":1,"sideQuestId":2}})", false},
        {R"({"claimQuestRewardResponse":{"result":0}})", true},
        {R"({"noSuchMessageResponse":{"result":0}})", false},
    };
    auto removed = std::make_shared<Box<bool>>();
    Subscription<KComm::KRemoveServerLoading> w(KComm::KEventRemoveServerLoading,
                                                [removed](bool show) { removed->set(show); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        // One subscription serves the whole table, so the count keeps growing and only the
        // difference belongs to this row. An online message must raise the event exactly once, not
        // at least once.
        const int before = removed->count();
        pushAndSettle(row.json);
        EXPECT_EQ(removed->count() - before, row.online ? 1 : 0);
        if (row.online) {
            EXPECT_EQ(removed->get(), std::optional<bool>(false)) << "always raised with false";
        }
    }
}

// The same message is pushed three times while the conditions change: no watchdog, then a watchdog
// without a scene, then both. The counter is never reset, so 0, 0, 1 shows that only the last push
// got through.
TEST_F(Dispatch, TheWatchdogIsToldOnlyWithAWatchdogAndACurrentScene) {
    auto removed = std::make_shared<Counter>();
    Subscription<KComm::KRemoveServerLoading> w(KComm::KEventRemoveServerLoading,
                                                [removed](bool) { removed->hit(); });
    ServerPanelPresence::set(false);
    pushAndSettle(R"({"setGenderResponse":{"result":0}})");
    EXPECT_EQ(removed->count.load(), 0);

    ServerPanelPresence::set(true);
    CurrentScene::Set(nullptr);
    pushAndSettle(R"({"setGenderResponse":{"result":0}})");
    EXPECT_EQ(removed->count.load(), 0);

    // No CurrentScene::Set follows: adding the scene component is expected to be enough to make it
    // the current one.
    engine::GameObject::Create("Scene2")->AddComponent<TestScene>();
    pushAndSettle(R"({"setGenderResponse":{"result":0}})");
    EXPECT_EQ(removed->count.load(), 1);
}

// --- sending --------------------------------------------------------------------------------

TEST_F(Dispatch, SendsAnnounceThemselvesWithoutThePasswordAndAFailedSendAsksForRelogin) {
    Box<std::string> announced;
    auto failed = std::make_shared<Counter>();
    Subscription<KComm::KDataSendMakePanelAvailable> a(
        KComm::KEventSendMakePanelAvailable, [&](const std::string& s) { announced.set(s); });
    Subscription<KComm::KReconnectFailed> f(KComm::KEventReconnectFailed,
                                            [failed] { failed->hit(); });
    KPlayerData::setMail("player@example.net");
    KPlayerData::setPassword("hunter2");
    engine::LogCapture log;
    // Taken once before the log-in and used for both waits, which works because they look for
    // different request keys.
    const std::size_t from = server.frameCount();
    comm->loginToServer(nullptr);
    const auto login = server.waitForRequest("loginRequest", kWait, from);
    ASSERT_TRUE(login);
    EXPECT_NE(login->json.find(R"("password":"hunter2")"), std::string::npos)
        << "the server gets the password";
    ASSERT_EQ(announced.count(), 1) << "raised on the sending thread before the send";
    // The password key must still be in the announced text with an empty value; it is blanked, not
    // left out. The three checks together tell those cases apart.
    const std::string text = *announced.get();
    EXPECT_NE(text.find(R"("loginRequest")"), std::string::npos);
    EXPECT_NE(text.find(R"("password":"")"), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(KPlayerData::getPassword(), "hunter2") << "the player state keeps it";
    // The last message matches the frame the server received, so the blanking applies to the
    // announced text and not to the message that is sent or remembered.
    EXPECT_EQ(comm->lastMessage()->ToString(), login->json);

    // No current scene: the send goes out unannounced.
    CurrentScene::Set(nullptr);
    comm->getShopCategories();
    ASSERT_TRUE(server.waitForRequest("getShopRequest", kWait, from));
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(failed->count.load(), 0);

    // The peer is gone: the send fails and the watchdog is asked to relogin.
    server.resetClient();
    // A send just after the peer's reset can still be accepted locally, so requests are repeated
    // until one fails. More than one may fail before the loop looks, hence at least 1.
    ASSERT_TRUE(waitUntil([&] {
        comm->getQuest();
        return failed->count.load() >= 1;
    }));
    // The capture has been open since before the log-in, so this covers the successful send and
    // the failed ones alike.
    EXPECT_FALSE(log.contains("hunter2")) << "no password in any log line";
}

// A second KComm is created and never given a server. The request must end before it is recorded
// as the last message, and it must not count as a failed send, so no relogin is asked for.
TEST_F(Dispatch, WithoutAServerObjectRequestsAreDropped) {
    auto failed = std::make_shared<Counter>();
    Subscription<KComm::KReconnectFailed> f(KComm::KEventReconnectFailed,
                                            [failed] { failed->hit(); });
    auto other = KComm::Create(KCommSettings{});
    EXPECT_FALSE(other->hasServer());
    other->getShopCategories();
    EXPECT_EQ(other->lastMessage(), nullptr);
    EXPECT_EQ(failed->count.load(), 0);
}

}  // namespace
