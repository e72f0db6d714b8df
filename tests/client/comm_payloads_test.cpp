// What the other answers and notifications hand on: their events' payloads, the cached replies
// in the player state, the hooks into later subsystems and the few cases that raise nothing.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "tests/client/comm_support.h"

namespace {

using namespace commtest;

// Collects what handlers saw on the receive thread, one text line per call.
class Journal {
  public:
    // Handlers call this on the receive thread while the test thread may be in take(), so both
    // sides go through the same mutex.
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Hands over the collected lines and leaves an empty list behind, so a second check in the
    // same test sees only what arrived since the previous one.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class Payloads : public CommEndToEnd {
  protected:
    // The base set-up has to run before connect(). Each test body then starts with a live
    // connection and can push messages at once.
    void SetUp() override {
        CommEndToEnd::SetUp();
        connect();
    }
    // Subscribes fn to event for the rest of the test.
    template <class Event, class F>
    void on(Event& event, F fn) {
        // A connection ends its subscription when it is destroyed, so the returned one must be
        // stored. Dropped here, the handler would be gone before the first message.
        subscriptions += event.subscribe(std::move(fn));
    }
    // Ends all subscriptions together with the fixture. Members go in reverse order, so the
    // fixture's journal pointer is released first; the handlers stay valid because each captured
    // its own copy of that pointer.
    engine::Connections subscriptions;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

using Lines = std::vector<std::string>;

// All handlers write to one journal, so the expected list checks the order across different events
// as well as each payload.
TEST_F(Payloads, ConstructionSideAnswers) {
    auto j = journal;
    on(KComm::KEventAbortConstruction,
       [j](const std::string& id, kcomm_types::List<kcomm_types::Material> m) {
           std::string line = "abort " + id;
           for (const auto& material : *m)
               line += " " + std::to_string(material.MaterialType) + "=" +
                       std::to_string(material.Value);
           j->add(line);
       });
    // Neither speed-up answer below carries a type, so the handler prints 0 for both. Together the
    // two answers yield two speedup lines and then a single shop line.
    on(KComm::KEventSpeedUpConstruction,
       [j](int type) { j->add("speedup " + std::to_string(type)); });
    on(KComm::KEventOpenTheShop, [j] { j->add("shop"); });
    on(KComm::KEvenetGetSUGemCount, [j](int gems, std::uint64_t next) {
        j->add("price " + std::to_string(gems) + " " + std::to_string(next));
    });
    // The bool and the list are separate inputs: b-3 arrives with one list entry and still prints
    // 0 for upgrade, giving "finished b-3 4 2 1 0 b-5".
    on(KComm::KEventConstructionFinished,
       [j](const std::string& id, int model, int level, bool max, bool upgrade,
           kcomm_types::List<kcomm_types::UpgradeAvailable> list) {
           std::string line = "finished " + id + " " + std::to_string(model) + " " +
                              std::to_string(level) + " " + std::to_string(max) + " " +
                              std::to_string(upgrade);
           // The list is dereferenced without a null check. The b-4 notification has no
           // upgradeAvailable at all and still gets through here, so an absent list must arrive as
           // an empty one.
           for (const auto& u : *list)
               line += " " + u.UniqueId.value_or("-");
           j->add(line);
       });
    on(KComm::KEventProductsHaverst, [j](kcomm_types::List<kcomm_types::HarvestBuilding> list) {
        std::string line = "harvest";
        for (const auto& b : *list)
            line += " " + b.BuildingUniqueId.value_or("-") + "=" + std::to_string(b.Value);
        j->add(line);
    });
    // The training message contains no type field, yet 3 is expected as the last number. That
    // value is supplied by the client, not read from the server's text.
    on(KComm::KEventTrainingFinished,
       [j](const std::string& army, const std::string& ship, int type) {
           j->add("trained " + army + " " + ship + " " + std::to_string(type));
       });

    // Has to exist before the first push, because the refused abort leaves no journal line and can
    // be observed only through the log.
    engine::LogCapture log;
    pushAndSettle(R"({"abortConstructionResponse":{"result":0,"uniqueId":"b-1",)"
                  R"("resources":[{"type":1,"value":250},{"type":4,"value":9}]}})");
    pushAndSettle(
        R"({"abortConstructionResponse":{"result":2,"uniqueId":"b-2","errorMessage":"kept"}})");
    pushAndSettle(R"({"speedUpConstructionResponse":{"result":0}})");
    pushAndSettle(R"({"speedUpConstructionResponse":{"result":5,"errorMessage":"gems"}})");
    pushAndSettle(
        R"({"getSUGemCountResponse":{"result":0,"gemCount":12,"nextChangeTime":1700000060}})");
    pushAndSettle(R"({"constructionFinishedNotify":{"uniqueId":"b-3","model":4,"level":2,)"
                  R"("maxCountReached":1,"upgradeAvailable":[{"uniqueId":"b-5"}]}})");
    // Only the id is sent. The numbers and flags fall back to 0 and the line becomes "finished b-4
    // 0 0 0 0".
    pushAndSettle(R"({"constructionFinishedNotify":{"uniqueId":"b-4"}})");
    pushAndSettle(
        R"({"productsHarvestResponse":{"result":0,"buildings":[{"buildingUniqueId":"m-1","value":30}]}})");
    pushAndSettle(R"({"trainingFinishedNotify":{"armyUniqueId":"a-1","shipUniqueId":"s-1"}})");
    // The whole vector is compared, so an extra event fails the test just as a missing one does.
    // This is what proves that b-2 raised nothing.
    EXPECT_EQ(journal->take(),
              (Lines{"abort b-1 1=250 4=9", "speedup 0", "speedup 0", "shop", "price 12 1700000060",
                     "finished b-3 4 2 1 0 b-5", "finished b-4 0 0 0 0", "harvest m-1=30",
                     "trained a-1 s-1 3"}));
    EXPECT_TRUE(log.contains("abortConstructionResponse"));
    EXPECT_TRUE(log.contains("kept")) << "a refused abort is logged, not raised";
    EXPECT_TRUE(log.contains("gems"));
}

// The handlers read KPlayerData while the event is being raised, not after settling. Storing the
// reply after the raise would give them null or stale values.
TEST_F(Payloads, DialogAnswersFillThePlayerStateBeforeTheirEvent) {
    auto j = journal;
    // For the reply below this builds "info 0 b-1 Mine 90 1/40": name from the default part, time
    // from the upgrade part, then production type and value. The leading 0 is the event's own
    // argument, as the reply has no such field.
    on(KComm::KEventBuildingInfoArrived, [j](CommandType type) {
        // The cached reply is there when the event comes.
        j->add("info " + std::to_string(static_cast<int>(type)) + " " +
               KPlayerData::s_SelectedBuildingID.get() + " " +
               KPlayerData::fb_default.get()->Name.value_or("-") + " " +
               std::to_string(KPlayerData::fb_upgrade.get()->Time) + " " +
               std::to_string(KPlayerData::i_uidialoginfoProduction.load()) + "/" +
               std::to_string(KPlayerData::i_uidialoginfoProductionValue.load()));
    });
    // The event's number differs from the one in the message: type 1 is sent and 0 is expected
    // here. The count is taken from the cached list, not from the event.
    on(KComm::KEventListOfAttackerObject, [j](int type) {
        j->add("objects " + std::to_string(type) + " " +
               std::to_string(KPlayerData::fa_objects.get()->size()));
    });
    // One kind of answer feeds two events. Type 1 raises the army event and type 2 the skill
    // event, and the upgrade answers further down split the same way.
    on(KComm::KEventGetDefaultArmyInfo, [j](const std::string& id) {
        j->add("army " + id + " " + KPlayerData::fa_default.get()->Name.value_or("-"));
    });
    on(KComm::KEventGetDefaultSkillInfo, [j](const std::string& id) { j->add("skill " + id); });
    on(KComm::KEventGetUpgradeArmyInfo, [j](const std::string& id) {
        j->add("army+ " + id + " " + std::to_string(KPlayerData::fa_upgrade.get()->Lvl));
    });
    on(KComm::KEventGetUpgradeSkillInfo, [j](const std::string& id) { j->add("skill+ " + id); });
    // Three values come as arguments, while the maximum is read from the cached object. The reply
    // therefore gives "current 3 a-3 12 20", with 20 proving that the cache was filled first.
    on(KComm::KEventGetCurrentArmy, [j](int id, const std::string& u, int n) {
        j->add("current " + std::to_string(id) + " " + u + " " + std::to_string(n) + " " +
               std::to_string(KPlayerData::fa_shipObject.get()->MaxCount));
    });
    // Name and error exclude each other. The refused answer below does send the nickname "Kor",
    // but the handler must get an empty name along with "taken".
    on(KComm::KEventSetNickName, [j](const std::string& name, const std::string& error) {
        j->add("nick [" + name + "] [" + error + "]");
    });

    pushAndSettle(R"({"getBuildingInfoByIdResponse":{"result":0,"buildingUniqueId":"b-1",)"
                  R"("default":{"name":"Mine","lvl":2},"upgrade":{"time":90},)"
                  R"("production":{"type":1,"value":40}}})");
    pushAndSettle(R"({"getListOfAttackerObjectsResponse":{"result":0,"type":1,)"
                  R"("objects":[{"id":1},{"id":2}]}})");
    pushAndSettle(R"({"getDefaultAttackerInfoResponse":{"result":0,"type":1,"uniqueId":"u-1",)"
                  R"("default":{"name":"Knight"}}})");
    pushAndSettle(R"({"getDefaultAttackerInfoResponse":{"result":0,"type":2,"uniqueId":"s-1"}})");
    // A type that is neither 1 nor 2 raises no event, so no line with "x" is expected.
    pushAndSettle(R"({"getDefaultAttackerInfoResponse":{"result":0,"type":3,"uniqueId":"x"}})");
    pushAndSettle(R"({"getUpgradeAttackerInfoResponse":{"result":0,"type":1,"uniqueId":"u-2",)"
                  R"("upgrade":{"lvl":5}}})");
    pushAndSettle(R"({"getUpgradeAttackerInfoResponse":{"result":0,"type":2,"uniqueId":"s-2"}})");
    pushAndSettle(R"({"getCurrentArmiesResponse":{"result":0,"shipUniqueId":"ship-1",)"
                  R"("army":{"id":3,"count":12,"maxCount":20,"uniqueId":"a-3"}}})");
    // A refusal without an army must not raise the event, since the handler would have nothing to
    // show.
    pushAndSettle(R"({"getCurrentArmiesResponse":{"result":1}})");
    pushAndSettle(R"({"setNicknameResponse":{"result":0,"nickname":"Kor"}})");
    pushAndSettle(
        R"({"setNicknameResponse":{"result":4,"nickname":"Kor","errorMessage":"taken"}})");
    EXPECT_EQ(journal->take(), (Lines{"info 0 b-1 Mine 90 1/40", "objects 0 2", "army u-1 Knight",
                                      "skill s-1", "army+ u-2 5", "skill+ s-2",
                                      "current 3 a-3 12 20", "nick [Kor] []", "nick [] [taken]"}));
}

// The order of the pushes matters here: the opponent is kept between messages, so a map answer can
// show values that an earlier find answer stored.
TEST_F(Payloads, BattleAnswersAndTheOpponent) {
    auto j = journal;
    on(KComm::KEventFindOpponent, [j](int result) {
        // Reads the shared opponent once and keeps that pointer, so every field in the line
        // belongs to the same object even if the state is replaced meanwhile.
        const auto o = KPlayerData::currentOpponent.get();
        std::string line = "found " + std::to_string(result) + " " + std::to_string(o->i_ID) +
                           " cost " + std::to_string(o->i_AttackCost) + " gem " +
                           std::to_string(o->i_Gem) + " lobby " + std::to_string(o->lobbyTime);
        // Each resource is a short sequence with the type at 0 and the value at 1. The required
        // type 1 with value 100 prints as "1=100".
        for (const auto& r : o->l_resources)
            line += " " + std::to_string(r.at(0)) + "=" + std::to_string(r.at(1));
        j->add(line);
    });
    // The map answer has no attack cost. Rival comes without a find answer before it and shows 0,
    // while Foe shows the 400 stored by the find answer for the same id 11.
    on(KComm::KEventOpponentMap, [j] {
        const auto o = KPlayerData::currentOpponent.get();
        j->add("map " + std::to_string(o->i_ID) + " " + o->s_Name + " cost " +
               std::to_string(o->i_AttackCost) + " " + std::to_string(o->startTime) + "-" +
               std::to_string(o->endTime) + " buildings " + std::to_string(o->buildings->size()) +
               " data " + std::to_string(o->data != nullptr));
    });
    on(KComm::KEventGetArmy, [j] { j->add("army"); });
    // The skill is optional and null when the report leaves it out, so it is tested before use.
    // The second report takes that branch and prints "none".
    on(KComm::KEventReportAttackState, [j](kcomm_types::Ref<KReportStateResponse> r) {
        j->add("state " + std::to_string(r->energy) + " " + std::to_string(r->starCount) + " " +
               std::to_string(r->progress) + " " +
               (r->skill ? r->skill->UniqueId.value_or("-") : "none"));
    });
    // The answer to the player's own start and the startAttackNotify message both raise this
    // event. The notification has no result field and reports 0.
    on(KComm::KEventFStartAttack, [j](kcomm_types::Ref<KAttackStart> s) {
        j->add("start " + std::to_string(s->startTime) + "-" + std::to_string(s->endTime) +
               " result " + std::to_string(s->result));
    });
    on(KComm::KEventQuitAttack, [j] { j->add("quit"); });
    on(KComm::KEventEndAttackReport, [j](kcomm_types::Ref<KEndAttackReport> r) {
        j->add("end " + std::to_string(r->i_starCount) + " " + std::to_string(r->i_cupCount) + " " +
               std::to_string(r->isWin) + " units " + std::to_string(r->l_destroyedUnits->size()) +
               " loot " + std::to_string(r->l_resources->size()));
    });
    on(KComm::KEventGetShipData, [j](kcomm_types::List<kcomm_types::ShipData> ships) {
        j->add("ships " + std::to_string(ships->size()));
    });

    pushAndSettle(
        R"({"getOpponentMapResponse":{"result":0,"startTime":10,"endTime":190,)"
        R"("opponentData":{"id":8,"name":"Rival"},"opponentBuildings":[{"id":1},{"id":2}]}})");
    pushAndSettle(
        R"({"findOpponentResponse":{"result":0,"opponentId":9,"attackCost":300,"lobbyEndTime":55}})");
    // This find answer has no lobbyEndTime and must print lobby 0. The 55 from the previous
    // opponent may not carry over.
    pushAndSettle(R"({"findOpponentResponse":{"result":1,"opponentId":11,"attackCost":400,)"
                  R"("required":{"resources":[{"type":1,"value":100}],"gem":7}}})");
    pushAndSettle(R"({"getOpponentMapResponse":{"result":0,"startTime":20,"endTime":200,)"
                  R"("opponentData":{"id":11,"name":"Foe"}}})");
    pushAndSettle(R"({"getArmyResponse":{"result":0,"skillPoint":6,"armies":[{"id":1},{"id":2}],)"
                  R"("ships":[{"armyId":1,"uniqueId":"sh-1"}]}})");
    pushAndSettle(
        R"({"reportAttackStateResponse":{"result":0,"energy":4,"starCount":1,"progress":35,)"
        R"("skill":{"id":10,"uniqueId":"sk-1","nextUseCost":3}}})");
    pushAndSettle(R"({"reportAttackStateResponse":{"result":0,"energy":2}})");
    pushAndSettle(R"({"startAttackResponse":{"result":0,"startTime":30,"endTime":210}})");
    // A refused start reaches the battle with its result, so it can be ignored there.
    pushAndSettle(R"({"startAttackResponse":{"result":3,"errorMessage":"no"}})");
    pushAndSettle(R"({"startAttackNotify":{"startTime":31,"endTime":211}})");
    pushAndSettle(R"({"quitAttackResponse":{"result":0}})");
    pushAndSettle(R"({"endAttackNotify":{"starCount":2,"cupCount":-5,"isWin":1,)"
                  R"("destroyedUnits":[{"unitId":1,"unitCount":4}]}})");
    // An empty ship list raises no event. Only the next answer, with one ship, produces "ships 1".
    pushAndSettle(R"({"getUnitCountInShipsResponse":{"result":0,"ships":[]}})");
    pushAndSettle(
        R"({"getUnitCountInShipsResponse":{"result":0,"ships":[{"shipUniqueId":"sh-1"}]}})");
    EXPECT_EQ(journal->take(),
              (Lines{"map 8 Rival cost 0 10-190 buildings 2 data 1",
                     "found 0 9 cost 300 gem 0 lobby 55", "found 1 11 cost 400 gem 7 lobby 0 1=100",
                     "map 11 Foe cost 400 20-200 buildings 0 data 1", "army", "state 4 1 35 sk-1",
                     "state 2 0 0 none", "start 30-210 result 0", "start 0-0 result 3",
                     "start 31-211 result 0", "quit", "end 2 -5 1 units 1 loot 0", "ships 1"}));
    // The army event has no payload, so its content is checked on the KComm object afterwards. The
    // null check is an ASSERT because the lines below dereference the pointer.
    const auto units = comm->attackUnits.get();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->i_skillPoints, 6);
    EXPECT_EQ(units->l_armies->size(), 2U);
    EXPECT_EQ(units->l_skills->size(), 0U) << "absent list: empty, not null";
    ASSERT_EQ(units->l_ships->size(), 1U);
    EXPECT_EQ((*units->l_ships)[0].UniqueId, "sh-1");
}

TEST_F(Payloads, TownNotificationsGoToTheirHooksAndTheTutorialEnds) {
    auto j = journal;
    // Starts as the id of no thread, so the comparison below also fails if the hook never ran.
    std::atomic<std::thread::id> milestoneThread{};
    // The hook is static and this lambda refers to a local variable, so it must be removed before
    // the test returns. The token is kept for that, and the checks use EXPECT so that a failure
    // still reaches the removal.
    const auto gridToken = GridHook::productionMilestone.install(
        [j, &milestoneThread](const std::string& id, bool full) {
            milestoneThread = std::this_thread::get_id();
            j->add("milestone " + id + " " + std::to_string(full));
        });
    // Unlike the milestone hook, this one needs no engine step: its line is expected right after
    // the message has settled.
    const auto resourcesToken =
        ResourcesHook::resourcesChanged.install([j](const std::shared_ptr<const User>& u) {
            j->add("resources " + std::to_string(u->Gem) + " " +
                   std::to_string(u->CanUpgradeCapitolium) + " " +
                   std::to_string(u->buildings->size()));
        });
    // The last number is the tutorial flag as seen inside the event. It is still 1 at step 12 and
    // already 0 at step 30, so the flag is cleared before the raise.
    on(KComm::KEventTutorialObject, [j](kcomm_types::Ref<TutorialObject> t) {
        j->add("step " + std::to_string(t->currentState) + " " + t->s_helpText + " " +
               t->nameOfButton + " " + std::to_string(static_cast<int>(t->professor)) + " " +
               std::to_string(KPlayerData::b_needTutorial.load()));
    });

    // Set by hand so that the later drop to false is a visible change.
    KPlayerData::b_needTutorial = true;
    pushAndSettle(
        R"({"reachedProductsMilestoneNotify":{"buildingUniqueId":"m-1","storageIsFull":1}})");
    EXPECT_TRUE(journal->take().empty()) << "the grid is not touched on the receive thread";
    // Runs the work queued for the main thread. Until this call the milestone exists only as a
    // pending task.
    engine.step();
    EXPECT_EQ(journal->take(), (Lines{"milestone m-1 1"}));
    EXPECT_EQ(milestoneThread.load(), std::this_thread::get_id());

    pushAndSettle(R"({"userDataChangedNotify":{"gem":77,"capUpgradeAvailable":1}})");
    pushAndSettle(R"({"getTutorialObjectResponse":{"result":0,"currentState":12,"professor":1,)"
                  R"("helpText":"Tap","buttonName":"Btn"}})");
    // Text and button name are absent and print as empty strings, which is why the expected line
    // has three spaces in a row after 30.
    pushAndSettle(R"({"getTutorialObjectResponse":{"result":0,"currentState":30}})");
    EXPECT_EQ(journal->take(), (Lines{"resources 77 1 0", "step 12 Tap Btn 1 1", "step 30   0 0"}));
    GridHook::productionMilestone.clearIf(gridToken);
    ResourcesHook::resourcesChanged.clearIf(resourcesToken);
}

// Covers list payloads whose order and emptiness matter: the ids must come out as sent, 3 1 2, and
// a quest answer without quests must still give a list of size 0.
TEST_F(Payloads, ListsOfTheTownAndTheQuestScreens) {
    auto j = journal;
    on(KComm::KEventBuildingListArrived, [j](kcomm_types::List<std::int32_t> ids) {
        std::string line = "ids";
        for (int id : *ids)
            line += " " + std::to_string(id);
        j->add(line);
    });
    on(KComm::KEventBuildingArrived, [j](kcomm_types::Ref<kcomm_types::DatabaseBuilding> b) {
        j->add("building " + std::to_string(b->ID));
    });
    on(KComm::KEventShopCategoriesArrived, [j](kcomm_types::List<kcomm_types::ShopCategory> c) {
        j->add("shop " + std::to_string(c->size()));
    });
    on(KComm::KEventRankedUsers, [j](kcomm_types::Ref<KRankedUsers> r) {
        j->add("ranked " + std::to_string(r->users->size()));
    });
    on(KComm::KEventQuestArrived, [j](kcomm_types::Ref<KQuestData> q) {
        j->add("quests " + std::to_string(q->l_mainQuests->size()));
    });
    on(KComm::KEventQuestUpdated, [j](kcomm_types::Ref<kcomm_types::MainQuest> q) {
        j->add("claimed " + std::to_string(q->MainQuestId));
    });

    pushAndSettle(R"({"getKorvelinDatabaseResponse":{"result":0,"buildings":[3,1,2]}})");
    pushAndSettle(R"({"getKorvelinBuildingByIDResponse":{"result":0,"building":{"id":6}}})");
    // A refused building answer raises nothing even though it carries a building, so 7 does not
    // appear in the journal.
    pushAndSettle(R"({"getKorvelinBuildingByIDResponse":{"result":1,"building":{"id":7}}})");
    pushAndSettle(R"({"getShopResponse":{"result":0,"categories":[{"id":1},{"id":2}]}})");
    pushAndSettle(R"({"getRankedUsersResponse":{"result":0,"users":[{"rank":1}]}})");
    pushAndSettle(R"({"getListOfQuestsResponse":{"result":0}})");
    // The claim event is raised despite the result of 3. The id is above 4294967296, so it would
    // be cut if any step on the way held it in 32 bits.
    pushAndSettle(R"({"claimQuestRewardResponse":{"result":3,"mainQuestId":9000000000}})");
    EXPECT_EQ(journal->take(), (Lines{"ids 3 1 2", "building 6", "shop 2", "ranked 1", "quests 0",
                                      "claimed 9000000000"}));
}

TEST_F(Payloads, SessionAnswers) {
    auto j = journal;
    on(KComm::KEventReconnectDone, [j] { j->add("resumed"); });
    on(KComm::KEventReconnectFailed, [j] { j->add("refused"); });
    on(KComm::KEventConnected, [j] { j->add("connected"); });
    engine::LogCapture log;

    // Works on a copy of the server's session, so a changed resumeResult counts only once
    // setSession has stored it. That has to happen before the initServer call it is meant for.
    auto session = server.session();
    session.resumeResult = 3;
    server.setSession(session);
    ASSERT_TRUE(comm->initServer(true));  // replaces the live connection, closing it first
    ASSERT_TRUE(waitUntil([&] { return log.contains("RESPONSE: 3"); }));
    // The log line shows that the answer was read, not that its event has finished. Settling first
    // keeps the refusal's event apart from the next connection.
    settle();
    session.resumeResult = 0;
    server.setSession(session);
    ASSERT_TRUE(comm->initServer(true));
    ASSERT_TRUE(waitUntil([&] { return log.contains("RESPONSE: 0"); }));
    settle();
    // No "connected" line may appear: the fixture connected before these handlers subscribed, and
    // a resume reports only through its own two events.
    EXPECT_EQ(journal->take(), (Lines{"refused", "resumed"}));
    // One connection from the fixture's set-up and one for each of the two initServer calls.
    EXPECT_EQ(server.connectionCount(), 3);
}

}  // namespace
