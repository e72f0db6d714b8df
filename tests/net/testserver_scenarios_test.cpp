// The scenarios shipped with the test game server: each loads, every message in it is one the
// client knows, and each plays its game flow against a raw client on a manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "net/messages/response_message_types.h"
#include "tests/net/testserver_played.h"

namespace ts = testsupport;
using namespace std::chrono_literals;
using ts::Played;

namespace {

// Loads the shipped scenario files, checks their messages against the client's known types, and
// plays the game flows they script. Each flow test hands a loaded file to Played, which starts a
// server and opens a session; the test then sends requests, moves the manual clock and reads what
// arrives. Answers and pushes share one stream, so a push that is due must be read before the next
// request, or it is taken for that request's answer. Flows close by asking the server whether the
// scenario's own expectations were met, which also covers the requests the test sent.
std::string scenarioPath(const std::string& name) {
    return std::string(KORVELIN_SCENARIO_DIR) + "/" + name;
}

// The field at the path inside the message's root key, as JSON ("<none>" when absent).
std::string field(const std::string& message, const char* path) {
    return ts::requestField(message, path).value_or("<none>");
}

std::string rootKey(const std::string& message) {
    return ts::jsonRootKey(message);
}

// Gathers the messages from the places a scenario keeps them: after the session's creation, in
// plain and case-dependent replies with their notifications and later pushes, in the schedule and
// in triggers. A new place for messages has to be added here too, or the check on known messages
// passes over it.
std::vector<std::string> messagesOf(const ts::Scenario& s) {
    std::vector<std::string> out = s.session.afterCreate;
    const auto addPushes = [&](const std::vector<ts::TimedPush>& pushes) {
        for (const auto& push : pushes)
            out.insert(out.end(), push.messages.begin(), push.messages.end());
    };
    const auto addReplies = [&](const std::vector<ts::Reply>& replies) {
        for (const auto& reply : replies) {
            // A reply can come without an answer, for example one that only drops the connection,
            // and an empty string has no root key to check.
            if (!reply.json.empty())
                out.push_back(reply.json);
            out.insert(out.end(), reply.notifications.begin(), reply.notifications.end());
            addPushes(reply.later);
        }
    };
    for (const auto& request : s.requests) {
        addReplies(request.replies);
        for (const auto& answers : request.cases)
            addReplies(answers.replies);
    }
    // A schedule entry holds a single push, wrapped here into a list of one to fit addPushes.
    for (const auto& entry : s.schedule)
        addPushes({entry.push});
    for (const auto& trigger : s.triggers)
        addPushes(trigger.pushes);
    return out;
}

TEST(TestServerScenarioFiles, EveryShippedScenarioLoadsAndSendsOnlyKnownMessages) {
    std::set<std::string> names;
    // The directory is read at run time, so a newly added scenario file is checked without
    // touching this test.
    for (const auto& entry : std::filesystem::directory_iterator(KORVELIN_SCENARIO_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().filename().string();
        names.insert(name);
        ts::Scenario scenario;
        // Stops the test at a file that doesn't load, since the checks below would otherwise run
        // on an empty scenario and pass.
        ASSERT_NO_THROW(scenario = ts::loadScenario(entry.path().string())) << name;
        ts::TemplateContext context;
        // Both maps get each counter's starting value, so a message that refers to a counter can
        // be filled in although no request was played.
        for (const auto& [counter, value] : scenario.counters)
            context.counters[counter] = context.latest[counter] = value.value;
        for (const auto& message : messagesOf(scenario)) {
            // The template is filled before its root key is read, so the key is taken from
            // finished text.
            const std::string filled = ts::renderTemplate(message, context);
            const std::string key = rootKey(filled);
            EXPECT_TRUE(KorvelinGameComm::KResponseMessageTypes::FromName(key))
                << name << ": " << key;
        }
        // A scenario that checks the client's requests knows every request it answers.
        for (const auto& rule : scenario.expectations) {
            // A rule without a request name has nothing to look up among the answered requests.
            if (rule.request.empty())
                continue;
            const bool known =
                std::any_of(scenario.requests.begin(), scenario.requests.end(),
                            [&](const auto& r) { return r.rootKey == rule.request; });
            EXPECT_TRUE(known) << name << ": " << rule.request;
        }
    }
    // The loop above would pass on an empty directory; this list makes sure that these twelve
    // files are really there.
    for (const char* shipped :
         {"startup.json", "startup-drop.json", "faults.json", "demo.json", "session.json",
          "attack.json", "attack-gem.json", "attack-next.json", "attack-retreat.json",
          "attack-resume.json", "attack-focus.json", "tutorial-battle.json"}) {
        EXPECT_EQ(names.count(shipped), 1u) << shipped;
    }
}

ts::Scenario shipped(const char* name) {
    return ts::loadScenario(scenarioPath(name));
}

std::string login() {
    return R"({"loginRequest":{"mail":"a@b.c","password":"pw","clientTimestamp":1,"loginName":"a"}})";
}

TEST(TestServerScenarioFiles, SessionBuildsHarvestsTrainsAndUpgrades) {
    Played p(shipped("session.json"));
    // Played stores 0 when no session could be created, so this stops the test before a long run
    // of misleading failures.
    ASSERT_NE(p.seed, 0u);
    EXPECT_EQ(field(p.ask(login()), "result"), "0");
    const std::string map = p.ask(R"({"getUserMapRequest":{"locVersion":0}})");
    EXPECT_EQ(field(map, "buildings.0.id"), "0");              // town hall
    EXPECT_EQ(field(map, "buildings.1.id"), "12");             // military HQ
    EXPECT_EQ(field(map, "buildings.3.id"), "28");             // airship ...
    EXPECT_EQ(field(map, "buildings.3.tilePosX"), "1");        // ... on dock place s1
    EXPECT_EQ(field(map, "buildings.6.attackRange.to"), "9");  // a defence
    EXPECT_EQ(field(p.ask(R"({"getUnitCountInShipsRequest":{}})"), "ships.0.unitCount"), "10");

    // A building from the shop: a new unique id, finished by notification after its build time.
    const std::string shop = p.ask(R"({"getShopRequest":{}})");
    EXPECT_EQ(field(shop, "categories.0.buildings.1.buildTime"), "10");
    const std::string started =
        p.ask(R"({"startConstructionRequest":{"id":5,"type":0,"uniqueId":"","withGem":0,)"
              R"("tilePos":{"x":4,"z":6},"echo":""}})");
    EXPECT_EQ(field(started, "uniqueId"), R"("b-new-101")");
    // The manual clock stands at 1700000000 here, and the build time of 10 seconds is added to it.
    EXPECT_EQ(field(started, "construction.endTime"), "1700000010");
    // Stopping at 9.9 and then adding 0.1 pins the notification to the tenth second: silence just
    // before, a message right at it.
    p.advance(9.9);
    EXPECT_TRUE(p.quiet());
    p.advance(0.1);
    const std::string finished = p.next();
    EXPECT_EQ(rootKey(finished), "constructionFinishedNotify");
    EXPECT_EQ(field(finished, "uniqueId"), R"("b-new-101")");

    // A harvest: the answer, then the player's new gold.
    const std::string harvest =
        p.ask(R"({"productsHarvestRequest":{"buildingUniqueId":"b-gold-1"}})");
    EXPECT_EQ(field(harvest, "buildings.0.buildingUniqueId"), R"("b-gold-1")");
    // The harvest yields two messages. This second one has to be read now, or the next request
    // would get it as its answer.
    const std::string changed = p.next();
    EXPECT_EQ(rootKey(changed), "userDataChangedNotify");
    EXPECT_EQ(field(changed, "resources.0.currentValue"), "1240");

    // Training: the ship's armies, a training that finishes by notification, more units.
    const std::string ship = R"("shipUniqueId":"b-airship-1")";
    EXPECT_EQ(field(p.ask("{\"getCurrentArmiesRequest\":{" + ship + "}}"), "shipUniqueId"),
              R"("b-airship-1")");
    EXPECT_EQ(field(p.ask("{\"getListOfArmiesRequest\":{" + ship + "}}"), "armies.1.canChoose"),
              "0");
    const std::string training = p.ask("{\"startTrainingRequest\":{" + ship +
                                       R"(,"withGem":0,"armyId":1,"trainMaxTrainable":0}})");
    EXPECT_EQ(field(training, "armyUniqueId"), R"("a-1")");
    // Ten seconds were spent on the building, so a training of 8 seconds ends at 1700000000 + 10 +
    // 8.
    EXPECT_EQ(field(training, "training.endTime"), "1700000018");
    p.advance(8);
    const std::string trained = p.next();
    EXPECT_EQ(rootKey(trained), "trainingFinishedNotify");
    EXPECT_EQ(field(trained, "shipUniqueId"), R"("b-airship-1")");
    // The count was 10 before the training, so the finished training has to change later answers
    // too.
    EXPECT_EQ(field(p.ask(R"({"getUnitCountInShipsRequest":{}})"), "ships.0.unitCount"), "15");

    // An upgrade through the info and upgrade dialogs keeps the building's unique id.
    const std::string info =
        p.ask(R"({"getBuildingInfoByIdRequest":{"buildingUniqueId":"b-gold-1"}})");
    EXPECT_EQ(field(info, "buildingUniqueId"), R"("b-gold-1")");
    EXPECT_EQ(field(info, "upgrade.costs.0.value"), "200");
    // The same request serves building and upgrading. Here uniqueId names an existing building,
    // while the shop purchase above left it empty and got a new id back.
    const std::string upgrade =
        p.ask(R"({"startConstructionRequest":{"id":0,"type":0,"uniqueId":"b-gold-1","withGem":0,)"
              R"("tilePos":{"x":0,"z":0},"echo":""}})");
    EXPECT_EQ(field(upgrade, "uniqueId"), R"("b-gold-1")");
    p.advance(20);
    const std::string upgraded = p.next();
    EXPECT_EQ(field(upgraded, "uniqueId"), R"("b-gold-1")");
    EXPECT_EQ(field(upgraded, "level"), "2");
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
}

// Builds an attack report with one flag set to 1 and one part carrying the id. For "destroyUnit",
// "unit" and "b-airship-1" the flags are 0, 1, 0, the unit holds the id, and skill and building
// are present with an empty uniqueId. A flag or part name that matches nothing gives no error,
// just zeros or empty ids.
std::string report(const char* flag, const char* part, const char* id) {
    std::string flags;
    // Each flag ends in a comma, the last one included, because the parts always follow.
    for (const char* name : {"useSkill", "destroyUnit", "destroyBuilding"})
        flags += std::string("\"") + name + "\":" + (std::string(name) == flag ? "1," : "0,");
    std::string parts;
    for (const char* name : {"skill", "unit", "building"}) {
        parts += std::string(parts.empty() ? "" : ",") + "\"" + name + "\":{\"uniqueId\":\"" +
                 (std::string(name) == part ? id : "") + "\"}";
    }
    return "{\"reportAttackStateRequest\":{" + flags + parts + "}}";
}

// Find opponent, its base, the army: the opening every attack scenario shares.
void openBattle(Played& p, const char* withGem = "0") {
    // The steps depend on the clock still being at its start: the lobby's end is compared with a
    // fixed time 30 seconds after it, so tests call this before advancing.
    EXPECT_EQ(field(p.ask(login()), "result"), "0");
    EXPECT_EQ(rootKey(p.ask(R"({"getUserMapRequest":{"locVersion":0}})")), "getUserMapResponse");
    const std::string found =
        p.ask(std::string(R"({"findOpponentRequest":{"withGem":)") + withGem + "}}");
    EXPECT_EQ(field(found, "result"), "0");
    EXPECT_EQ(field(found, "lobbyEndTime"), std::to_string(1'700'000'030));
    // The opponent id is taken from the answer, so this works for whichever opponent the scenario
    // offers.
    const std::string map =
        p.ask("{\"getOpponentMapRequest\":{\"opponentId\":" + field(found, "opponentId") +
              ",\"isView\":0}}");
    EXPECT_EQ(field(map, "opponentData.id"), field(found, "opponentId"));
    const std::string army = p.ask(R"({"getArmyRequest":{}})");
    EXPECT_EQ(field(army, "skillPoint"), "30");
    EXPECT_EQ(field(army, "ships.0.uniqueId"), R"("b-airship-1")");
}

TEST(TestServerScenarioFiles, AttackFromLobbyDropsToTheEndAtFullDestruction) {
    Played p(shipped("attack.json"));
    openBattle(p);
    // Two ships dropped in the lobby: each asks for the start; one answer a second later.
    p.send(R"({"startAttackRequest":{}})");
    // The server schedules on its own thread. Advancing before both pushes are in place would let
    // their delays count from the later time.
    ASSERT_TRUE(p.pending(2));  // the start answer and the end at the end time
    p.advance(0.5);
    p.send(R"({"startAttackRequest":{}})");
    // The second request adds its own two pushes half a second later than the first pair.
    ASSERT_TRUE(p.pending(4));
    p.advance(0.5);
    const std::string start = p.next();
    EXPECT_EQ(rootKey(start), "startAttackResponse");
    // The answer is due one second after the first request and the attack lasts 180 seconds: 1 +
    // 180 = 181.
    EXPECT_EQ(field(start, "endTime"), std::to_string(1'700'000'181));
    p.advance(1);
    // The clock is now at 2 seconds, past the 1.5 at which the second request's answer was due, so
    // the client gets just one start answer.
    EXPECT_TRUE(p.quiet());

    struct Step {
        std::string request;
        const char* energy;
        const char* progress;
        const char* stars;
        const char* skillCost;
    };
    // Energy starts at the 30 skill points of the army: lightning takes 5, leaving 25, and heal
    // takes 8, leaving 17. Each of the four buildings adds 25 to the progress, while a lost unit
    // changes nothing. The star comes with the hall, and full destruction adds no second one. The
    // next skill cost appears only in answers to skill reports.
    const Step steps[] = {
        {report("useSkill", "skill", "sk-lightning"), "25", "0", "0", "7"},
        {report("useSkill", "skill", "sk-heal"), "17", "0", "0", "10"},
        {report("destroyBuilding", "building", "o-sniper-1"), "17", "25", "0", "<none>"},
        {report("destroyUnit", "unit", "b-airship-1"), "17", "25", "0", "<none>"},
        {report("destroyBuilding", "building", "o-hall"), "17", "50", "1", "<none>"},
        {report("destroyBuilding", "building", "o-gold-1"), "17", "75", "1", "<none>"},
        {report("destroyBuilding", "building", "o-store-1"), "17", "100", "1", "<none>"},
    };
    for (const auto& step : steps) {
        const std::string answer = p.ask(step.request);
        EXPECT_EQ(field(answer, "energy"), step.energy) << step.request;
        EXPECT_EQ(field(answer, "progress"), step.progress) << step.request;
        EXPECT_EQ(field(answer, "starCount"), step.stars) << step.request;
        EXPECT_EQ(field(answer, "skill.nextUseCost"), step.skillCost) << step.request;
    }
    // The clock hasn't moved since the last report, so full destruction itself brings this
    // message, not the end time.
    const std::string end = p.next();
    EXPECT_EQ(rootKey(end), "endAttackNotify");
    EXPECT_EQ(field(end, "isWin"), "1");
    EXPECT_EQ(rootKey(p.ask(R"({"quitAttackRequest":{}})")), "quitAttackResponse");
    // Back in the town with the loot; the end at the end time never comes.
    EXPECT_EQ(field(p.ask(R"({"getUserMapRequest":{"locVersion":0}})"), "resources.0.currentValue"),
              "1800");
    // This takes the clock to 202 seconds, beyond the end time at 181. An empty queue alone could
    // also mean the push was sent, so the silence is checked as well.
    p.advance(200);
    EXPECT_TRUE(p.pending(0));
    EXPECT_TRUE(p.quiet());
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");

    // A report after the end, a second quit and a request the scenario does not know: the
    // scenario's result names each.
    EXPECT_NE(p.ask(report("destroyUnit", "unit", "b-airship-1")), "<nothing>");
    EXPECT_NE(p.ask(R"({"quitAttackRequest":{}})"), "<nothing>");
    // Sent without reading an answer, because the scenario has none for it. The wait below makes
    // sure the server has recorded the request before the expectations are judged.
    p.send(R"({"getListOfQuestsRequest":{}})");
    ASSERT_TRUE(p.server.waitForRequest("getListOfQuestsRequest", 2s));
    // The whole list is compared, order included, so an additional complaint fails the test too.
    EXPECT_EQ(p.server.checkExpectations().unmet,
              (std::vector<std::string>{
                  "quitAttackRequest: expected exactly 1, got 2",
                  "reportAttackStateRequest after endAttackNotify: expected exactly 0, got 1",
                  "requests the scenario does not know: getListOfQuestsRequest"}));
}

TEST(TestServerScenarioFiles, AttackEndsAtItsEndTimeWithoutFullDestruction) {
    Played p(shipped("attack-gem.json"));
    EXPECT_EQ(field(p.ask(login()), "result"), "0");
    // Not enough gold: result 3 with the gem price; the offer's button asks again with gems.
    const std::string offer = p.ask(R"({"findOpponentRequest":{"withGem":0}})");
    EXPECT_EQ(field(offer, "result"), "3");
    EXPECT_EQ(field(offer, "required.gem"), "12");
    const std::string found = p.ask(R"({"findOpponentRequest":{"withGem":1}})");
    EXPECT_EQ(field(found, "result"), "0");
    EXPECT_EQ(field(p.ask(R"({"getOpponentMapRequest":{"opponentId":9001,"isView":0}})"),
                    "opponentData.id"),
              "9001");
    EXPECT_NE(p.ask(R"({"getArmyRequest":{}})"), "<nothing>");
    p.advance(30);  // the lobby countdown runs out
    // The start is asked for at 30 seconds, when the lobby is over, so the end time is 30 + 180 =
    // 210.
    EXPECT_EQ(field(p.ask(R"({"startAttackRequest":{}})"), "endTime"),
              std::to_string(1'700'000'210));
    EXPECT_EQ(field(p.ask(report("destroyBuilding", "building", "o-hall")), "starCount"), "1");
    // Again just short of the end, then exactly on it, to show that the clock ends this battle.
    p.advance(179.9);
    EXPECT_TRUE(p.quiet());
    p.advance(0.1);
    const std::string end = p.next();
    EXPECT_EQ(rootKey(end), "endAttackNotify");
    // Destroying the hall earned a star, yet the attack isn't won when time runs out.
    EXPECT_EQ(field(end, "isWin"), "0");
    EXPECT_EQ(field(end, "starCount"), "1");
    EXPECT_NE(p.ask(R"({"quitAttackRequest":{}})"), "<nothing>");
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
}

TEST(TestServerScenarioFiles, NextOpponentReloadsTheBattleForAnotherBase) {
    Played p(shipped("attack-next.json"));
    openBattle(p);
    // Asked from within the lobby of the first opponent, this gives another opponent instead of
    // the same one again.
    const std::string next = p.ask(R"({"findOpponentRequest":{"withGem":0}})");
    EXPECT_EQ(field(next, "opponentId"), "9002");
    const std::string map = p.ask(R"({"getOpponentMapRequest":{"opponentId":9002,"isView":0}})");
    EXPECT_EQ(field(map, "opponentData.name"), R"("Ysolde")");
    // Indexes start at 0, so a missing index 2 means at most two buildings.
    EXPECT_EQ(field(map, "opponentBuildings.2"), "<none>");  // a smaller base
    EXPECT_NE(p.ask(R"({"getArmyRequest":{}})"), "<nothing>");
    EXPECT_NE(p.ask(R"({"startAttackRequest":{}})"), "<nothing>");
    EXPECT_NE(p.ask(R"({"quitAttackRequest":{}})"), "<nothing>");
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
}

TEST(TestServerScenarioFiles, RetreatInTheLobbyLeavesWithOneQuit) {
    Played p(shipped("attack-retreat.json"));
    openBattle(p);
    EXPECT_EQ(rootKey(p.ask(R"({"quitAttackRequest":{}})")), "quitAttackResponse");
    EXPECT_TRUE(p.quiet());  // no end report: the attack never started
    EXPECT_NE(p.ask(R"({"getUserMapRequest":{"locVersion":0}})"), "<nothing>");
    // Judged before the forbidden start request below, which then has to turn the result from ok
    // to failed.
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
    p.send(R"({"startAttackRequest":{}})");
    ASSERT_TRUE(p.server.waitForRequest("startAttackRequest", 2s));
    EXPECT_FALSE(p.server.checkExpectations().ok);
}

TEST(TestServerScenarioFiles, DropAfterTheStartAnswerAndTheBattleResumes) {
    Played p(shipped("attack-resume.json"));
    openBattle(p);
    EXPECT_EQ(rootKey(p.ask(R"({"startAttackRequest":{}})")), "startAttackResponse");
    ts::Bytes rest;
    // The scenario closes the connection right behind the start answer, and no further request is
    // needed for that.
    EXPECT_EQ(p.client->readToEnd(rest), ts::ReadEnd::Closed);
    // The server has to notice the lost connection before the clock moves and the client returns.
    ASSERT_TRUE(p.server.waitForDisconnect(2s));
    p.advance(5);
    // The resume uses the session id and token the server holds and keeps the old seed; 0 is
    // success and 255 would mean that no answer came.
    EXPECT_EQ(p.resume(), 0);
    EXPECT_EQ(field(p.ask(report("destroyBuilding", "building", "o-hall")), "progress"), "25");
    // The end at the end time counts from the start answer before the drop.
    p.advance(175);
    EXPECT_EQ(rootKey(p.next()), "endAttackNotify");
    EXPECT_NE(p.ask(R"({"quitAttackRequest":{}})"), "<nothing>");
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
}

TEST(TestServerScenarioFiles, FocusLostInGameTheEndWaitsForTheResume) {
    Played p(shipped("attack-focus.json"));
    openBattle(p);
    p.advance(30);
    // The start comes at 30 seconds and the end at 90, so this attack lasts 60 seconds.
    EXPECT_EQ(field(p.ask(R"({"startAttackRequest":{}})"), "endTime"),
              std::to_string(1'700'000'090));
    // Focus lost: the client closes the connection; the end time passes meanwhile.
    p.client.reset();
    ASSERT_TRUE(p.server.waitForDisconnect(2s));
    // The clock reaches 120 seconds, 30 past the end time, with nobody connected.
    p.advance(90);
    // The overdue push is neither lost nor counted as sent: it waits in the queue for a
    // connection.
    EXPECT_EQ(p.server.pendingPushes(), 1u);
    EXPECT_EQ(p.resume(), 0);
    // The waiting push follows the resume answer without the clock moving again.
    EXPECT_EQ(rootKey(p.next()), "endAttackNotify");
    EXPECT_NE(p.ask(R"({"quitAttackRequest":{}})"), "<nothing>");  // the continue's quit
    EXPECT_TRUE(p.quiet());
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
}

TEST(TestServerScenarioFiles, TutorialBattleStepsTwentyFiveToTwentyNine) {
    Played p(shipped("tutorial-battle.json"));
    EXPECT_EQ(field(p.ask(login()), "tutorialInProgress"), "1");
    EXPECT_EQ(field(p.ask(R"({"findOpponentRequest":{"withGem":0}})"), "opponentId"), "9000");
    EXPECT_EQ(field(p.ask(R"({"getOpponentMapRequest":{"opponentId":9000,"isView":0}})"),
                    "opponentBuildings.1.name"),
              R"("Sniper tower")");
    EXPECT_NE(p.ask(R"({"getArmyRequest":{}})"), "<nothing>");
    // The state rises by one with each request although the request itself stays the same. The
    // sixth request checks that the last state, 29, is repeated once the scripted answers run out.
    for (const char* state : {"25", "26", "27", "28", "29", "29"}) {
        EXPECT_EQ(field(p.ask(R"({"getTutorialObjectRequest":{"saveState":0}})"), "currentState"),
                  state);
    }
    EXPECT_NE(p.ask(R"({"startAttackRequest":{}})"), "<nothing>");
    EXPECT_EQ(p.server.checkExpectations().summary(), "ok");
}

}  // namespace
