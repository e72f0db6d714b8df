// The test game server's scripting: answers filled in from the clock, the request and counters,
// timed pushes on the injected clock, answers chosen by content, triggers and expectations,
// each played against a raw client.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/clock.h"
#include "tests/net/testserver_played.h"
#include "tests/support/answer_template.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

// Only the first test reads this constant. Expected strings throughout hold the same second as
// digits, for example 1700000030 for thirty seconds in, so a different start has to be changed
// there too.
constexpr std::int64_t kStart = 1'700'000'000;  // the manual clock's UTC start

using ts::Played;

// Rendering draws on four sources: the clock second, the counters as they stood at one moment, the
// latest counters, and the request. The uid is 7 in one counter map and 9 in the other so that a
// mix-up shows: ${uid} must give 7 and ${latest.uid} must give 9.
TEST(TestServerTemplate, FillsInTheClockTheRequestAndCounters) {
    ts::TemplateContext context;
    context.now = kStart;
    context.counters = {{"uid", 7}, {"energy", 30}};
    context.latest = {{"uid", 9}, {"energy", 30}};
    // Templates address fields below the root key, so ${request.skill.uniqueId} finds "s-3"
    // without naming reportAttackStateRequest.
    context.request =
        R"({"reportAttackStateRequest":{"useSkill":1,"skill":{"uniqueId":"s-3"},"list":[4,5]}})";
    struct Case {
        const char* in;
        const char* out;
    };
    // A string that is nothing but one placeholder takes the type of its value: "${now}" becomes a
    // bare number and "${request.skill}" a whole object. With other text around it the value is
    // spliced in as text, so "b-${uid}-..." gives "b-7-s-3". A request path that leads nowhere is
    // null when alone and empty inside text: list has two elements, so "x${request.list.9}y"
    // becomes "xy".
    const Case cases[] = {
        {R"({"a":{"t":"${now}"}})", R"({"a":{"t":1700000000}})"},
        {R"({"a":{"t":"${now+30}","u":"${now-5}"}})", R"({"a":{"t":1700000030,"u":1699999995}})"},
        {R"({"a":{"id":"${request.skill.uniqueId}"}})", R"({"a":{"id":"s-3"}})"},
        {R"({"a":{"f":"${request.useSkill}","l":"${request.list.1}"}})", R"({"a":{"f":1,"l":5}})"},
        {R"({"a":{"s":"${request.skill}"}})", R"({"a":{"s":{"uniqueId":"s-3"}}})"},
        {R"({"a":{"u":"b-${uid}-${request.skill.uniqueId}"}})", R"({"a":{"u":"b-7-s-3"}})"},
        {R"({"a":{"m":"${request.missing}","n":"x${request.list.9}y"}})",
         R"({"a":{"m":null,"n":"xy"}})"},
        {R"({"a":[{"e":"${energy}"},"plain",2.5,true,null,-3]})",
         R"({"a":[{"e":30},"plain",2.5,true,null,-3]})"},
        {R"({"a":{"then":"${uid}","now":"${latest.uid}"}})", R"({"a":{"then":7,"now":9}})"},
        {R"({"a":{"q":"say \"${uid}\"\n"}})", R"({"a":{"q":"say \"7\"\n"}})"},
    };
    // The check gets only the counter names, no values and no request. It therefore has to accept
    // ${request.missing}, whose absence shows only when a real request is there to render from.
    for (const auto& c : cases) {
        EXPECT_TRUE(ts::isTemplate(c.in)) << c.in;
        EXPECT_EQ(ts::renderTemplate(c.in, context), c.out) << c.in;
        EXPECT_NO_THROW(ts::checkTemplate(c.in, {"uid", "energy"})) << c.in;
    }
    // In turn these are an unknown counter, an offset that is no number, a missing closing brace,
    // an empty request path, an empty name and an unknown counter under latest. Unlike a missing
    // request field, an unknown counter is an error, and the check must refuse it as rendering
    // does.
    for (const char* bad :
         {R"({"a":"${nope}"})", R"({"a":"${now+x}"})", R"({"a":"${uid"})", R"({"a":"${request.}"})",
          R"({"a":"${}"})", R"({"a":"${latest.nope}"})"}) {
        EXPECT_THROW(ts::renderTemplate(bad, context), ts::TemplateError) << bad;
        EXPECT_THROW(ts::checkTemplate(bad, {"uid", "energy"}), ts::TemplateError) << bad;
    }
    // The space parts the dollar sign from the brace, so this is ordinary text and not a faulty
    // template.
    EXPECT_FALSE(ts::isTemplate(R"({"a":"$ {now}"})"));
}

// The "add" is applied before the answer is rendered, so a uid starting at 100 gives "b-101" in
// the first answer. The later push keeps the counter and request values of the request that
// planned it, but reads ${now} when it goes out.
TEST(TestServerScript, TimedPushWaitsForTheClockAndEchoesItsRequest) {
    Played p(R"({
      "session": {"token": "t"},
      "counters": {"uid": 100},
      "requests": {"startConstructionRequest": [{
        "answer": {"startConstructionResponse": {"result": 0, "type": "${request.type}",
                   "uniqueId": "b-${uid}", "echo": "${request.echo}",
                   "construction": {"startTime": "${now}", "endTime": "${now+30}"}}},
        "add": {"uid": 1},
        "later": [{"afterMs": 30000, "push": [{"constructionFinishedNotify":
                   {"uniqueId": "b-${uid}", "type": "${request.type}", "level": 1,
                    "finishedAt": "${now}"}}]}]}]}
    })");
    ASSERT_NE(p.seed, 0u);
    EXPECT_EQ(p.ask(R"({"startConstructionRequest":{"id":0,"type":7,"uniqueId":"","echo":"e1"}})"),
              R"({"startConstructionResponse":{"result":0,"type":7,"uniqueId":"b-101","echo":"e1",)"
              R"("construction":{"startTime":1700000000,"endTime":1700000030}}})");
    // The push is planned along with the answer and then stays queued. Only p.advance moves the
    // scripted time, so real time spent in quiet() cannot make it due.
    EXPECT_EQ(p.server.pendingPushes(), 1u);
    EXPECT_TRUE(p.quiet());
    // The push is due at 30 s, so at 29.9 s it must still be held back.
    p.advance(29.9);
    EXPECT_TRUE(p.quiet());
    // A second building in the meantime: its own id, its own finish time.
    p.advance(0.05);
    // The clock is now at 29.95 s. ${now} drops the fraction, which gives 1700000029 and an end
    // time of 1700000059.
    EXPECT_EQ(p.ask(R"({"startConstructionRequest":{"id":0,"type":9,"uniqueId":"","echo":"e2"}})"),
              R"({"startConstructionResponse":{"result":0,"type":9,"uniqueId":"b-102","echo":"e2",)"
              R"("construction":{"startTime":1700000029,"endTime":1700000059}}})");
    // At 30.05 s the first push is due and the second, planned for 59.95 s, is not. The first must
    // still say "b-101" and type 7, although the uid counter has meanwhile reached 102.
    p.advance(0.1);
    EXPECT_EQ(p.next(), R"({"constructionFinishedNotify":{"uniqueId":"b-101","type":7,"level":1,)"
                        R"("finishedAt":1700000030}})");
    EXPECT_TRUE(p.quiet());
    // The clock goes to 60.05 s. finishedAt is 1700000060 although the push fell due at 59.95 s,
    // because ${now} is the time of sending and not the planned time.
    p.advance(30);
    EXPECT_EQ(p.next(), R"({"constructionFinishedNotify":{"uniqueId":"b-102","type":9,"level":1,)"
                        R"("finishedAt":1700000060}})");
    EXPECT_EQ(p.server.pendingPushes(), 0u);
}

// Entries with "atMs" count from the scenario's start, those with "on" from a session, a request
// or an answer. getArmyRequest has an empty answer list, which shows that "on": "request" fires
// even when nothing is answered.
TEST(TestServerScript, SchedulePushesAfterEventsAndAtScenarioTimes) {
    Played p(R"({
      "session": {"token": "t"},
      "requests": {
        "startAttackRequest": [{"startAttackResponse": {"result": 0, "startTime": "${now}",
                                                        "endTime": "${now+60}"}}],
        "getArmyRequest": []
      },
      "schedule": [
        {"on": "session", "afterMs": 0, "push": [{"helloNotify": {}}]},
        {"atMs": 0, "push": [{"earlyNotify": {}}]},
        {"atMs": 10000, "push": [{"tenSecondsNotify": {"at": "${now}"}}]},
        {"on": "request", "request": "getArmyRequest", "afterMs": 1000,
         "push": [{"armyLaterNotify": {}}]},
        {"on": "answer", "request": "startAttackRequest", "afterMs": 60000,
         "push": [{"endAttackNotify": {"isWin": 0}}], "unlessSent": "endAttackNotify"}
      ]
    })");
    // Due before the client came: held until it is in session, then in the order they fell due.
    EXPECT_EQ(p.next(), R"({"earlyNotify":{}})");
    EXPECT_EQ(p.next(), R"({"helloNotify":{}})");
    p.send(R"({"getArmyRequest":{}})");  // known, unanswered
    // No answer tells when the server has taken the request, so the number of waiting pushes does.
    // Moving the clock sooner could let the 1000 ms start from a later time.
    ASSERT_TRUE(p.pending(2));           // the army push and the one at 10 s
    EXPECT_TRUE(p.quiet());
    p.advance(1);
    EXPECT_EQ(p.next(), R"({"armyLaterNotify":{}})");
    // One second plus nine reaches the 10 s entry, whose ${now} is again the time of sending.
    p.advance(9);
    EXPECT_EQ(p.next(), R"({"tenSecondsNotify":{"at":1700000010}})");

    // The attack ended early (the server said so itself): the end at the end time is skipped.
    EXPECT_EQ(
        p.ask(R"({"startAttackRequest":{}})"),
        R"({"startAttackResponse":{"result":0,"startTime":1700000010,"endTime":1700000070}})");
    // Sending by hand counts for "unlessSent" just as a scripted push does. It carries isWin 1
    // where the scripted one has 0, so the two cannot be confused.
    ASSERT_TRUE(p.server.sendJson(R"({"endAttackNotify":{"isWin":1}})"));
    EXPECT_EQ(p.next(), R"({"endAttackNotify":{"isWin":1}})");
    // The clock reaches 70 s, when the scripted end is due. It has to leave the queue without
    // being sent, hence both an empty queue and a quiet client.
    p.advance(60);
    EXPECT_TRUE(p.pending(0));
    EXPECT_TRUE(p.quiet());
    // The next attack runs to its end time.
    EXPECT_NE(p.ask(R"({"startAttackRequest":{}})"), "<nothing>");
    // The notification sent during the first attack must not suppress this one: "unlessSent" looks
    // only at what was sent since the answer that planned the push. The second attack starts at 70
    // s, so its end is due at 130 s.
    p.advance(59);
    EXPECT_TRUE(p.quiet());
    p.advance(1);
    EXPECT_EQ(p.next(), R"({"endAttackNotify":{"isWin":0}})");
}

// Cases are tried in order and the first match wins, so the entry for "b-hall" has to stand before
// the general destroyBuilding entry. If none matches, the plain "answers" are used. Counters
// change before the answer is rendered and are held within their min and max.
TEST(TestServerScript, CountersAndAnswersChosenByTheRequest) {
    Played p(R"({
      "session": {"token": "t"},
      "counters": {"energy": {"value": 30, "min": 0}, "progress": {"value": 0, "max": 100},
                   "stars": 0},
      "requests": {
        "reportAttackStateRequest": {
          "cases": [
            {"when": {"useSkill": true}, "answers": [{
              "answer": {"reportAttackStateResponse": {"result": 0, "energy": "${energy}",
                         "starCount": "${stars}", "progress": "${progress}",
                         "skill": {"id": 10, "uniqueId": "${request.skill.uniqueId}",
                                   "nextUseCost": 8}}},
              "add": {"energy": -12}}]},
            {"when": {"destroyBuilding": 1, "building.uniqueId": "b-hall"}, "answers": [{
              "answer": {"reportAttackStateResponse": {"result": 0, "energy": "${energy}",
                         "starCount": "${stars}", "progress": "${progress}"}},
              "add": {"progress": 60, "stars": 1}}]},
            {"when": {"destroyBuilding": 1}, "answers": [{
              "answer": {"reportAttackStateResponse": {"result": 0, "energy": "${energy}",
                         "starCount": "${stars}", "progress": "${progress}"}},
              "add": {"progress": 30}}]}
          ],
          "answers": [{"reportAttackStateResponse": {"result": 0, "energy": "${energy}",
                       "starCount": "${stars}", "progress": "${progress}"}}]
        },
        "findOpponentRequest": {
          "cases": [{"when": {"withGem": 1},
                     "answers": [{"findOpponentResponse": {"result": 0, "opponentId": 77}}]}],
          "answers": [{"findOpponentResponse": {"result": 3, "opponentId": 77,
                       "required": {"resources": [{"type": 1, "value": 250}], "gem": 12}}}]
        }
      },
      "triggers": [{"counter": "progress", "atLeast": 100,
                    "push": [{"endAttackNotify": {"starCount": "${stars}", "isWin": 1}}]}]
    })");
    // Builds a report in which only the flagged parts carry the id and the others have an empty
    // uniqueId. The flags go out as the numbers 0 and 1, so the case written with "useSkill": true
    // also proves that 1 matches true.
    const auto report = [](int skill, int unit, int building, const char* id) {
        const std::string quoted = std::string("\"") + id + "\"";
        return std::string(R"({"reportAttackStateRequest":{"useSkill":)") + std::to_string(skill) +
               R"(,"destroyUnit":)" + std::to_string(unit) + R"(,"destroyBuilding":)" +
               std::to_string(building) + R"(,"skill":{"uniqueId":)" + (skill ? quoted : "\"\"") +
               R"(},"unit":{"uniqueId":)" + (unit ? quoted : "\"\"") +
               R"(},"building":{"uniqueId":)" + (building ? quoted : "\"\"") + "}}}";
    };
    // The request is an owned string because the report helper builds it at run time, while the
    // expected answers are literals.
    struct Step {
        std::string request;
        const char* answer;
    };
    // The steps build on one another, so their order matters. Energy goes 30, 18, 6 and then 0,
    // since 6 - 12 would be -6. Progress goes to 30 with the wall, stays there for the ship, which
    // matches no case, and reaches 90 with the hall, whose star shows in the same answer.
    const Step steps[] = {
        {report(1, 0, 0, "s-1"),
         R"({"reportAttackStateResponse":{"result":0,"energy":18,"starCount":0,"progress":0,)"
         R"("skill":{"id":10,"uniqueId":"s-1","nextUseCost":8}}})"},
        {report(1, 0, 0, "s-2"),
         R"({"reportAttackStateResponse":{"result":0,"energy":6,"starCount":0,"progress":0,)"
         R"("skill":{"id":10,"uniqueId":"s-2","nextUseCost":8}}})"},
        // Energy stays at its minimum.
        {report(1, 0, 0, "s-3"),
         R"({"reportAttackStateResponse":{"result":0,"energy":0,"starCount":0,"progress":0,)"
         R"("skill":{"id":10,"uniqueId":"s-3","nextUseCost":8}}})"},
        {report(0, 0, 1, "b-wall"),
         R"({"reportAttackStateResponse":{"result":0,"energy":0,"starCount":0,"progress":30}})"},
        {report(0, 1, 0, "ship-1"),
         R"({"reportAttackStateResponse":{"result":0,"energy":0,"starCount":0,"progress":30}})"},
        {report(0, 0, 1, "b-hall"),
         R"({"reportAttackStateResponse":{"result":0,"energy":0,"starCount":1,"progress":90}})"},
        {R"({"findOpponentRequest":{"withGem":0}})",
         R"({"findOpponentResponse":{"result":3,"opponentId":77,)"
         R"("required":{"resources":[{"type":1,"value":250}],"gem":12}}})"},
        {R"({"findOpponentRequest":{"withGem":1}})",
         R"({"findOpponentResponse":{"result":0,"opponentId":77}})"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(p.ask(step.request), step.answer) << step.request;
    // Progress stands at 90, below the trigger's 100, so no end may have been sent yet.
    EXPECT_TRUE(p.quiet());
    // 90 + 30 stops at 100: the answer, then the end the counter triggers, once.
    EXPECT_EQ(
        p.ask(report(0, 0, 1, "b-gold")),
        R"({"reportAttackStateResponse":{"result":0,"energy":0,"starCount":1,"progress":100}})");
    EXPECT_EQ(p.next(), R"({"endAttackNotify":{"starCount":1,"isWin":1}})");
    // Progress is still at 100 after this hit, which would satisfy "atLeast" again, but a trigger
    // that has fired stays spent.
    EXPECT_NE(p.ask(report(0, 0, 1, "b-gold-2")), "<nothing>");
    EXPECT_TRUE(p.quiet());
    EXPECT_EQ(p.server.counter("progress"), std::optional<std::int64_t>(100));
    EXPECT_EQ(p.server.counter("energy"), std::optional<std::int64_t>(0));
    // A counter the scenario does not declare gives an empty optional, not zero.
    EXPECT_FALSE(p.server.counter("gold"));
}

// Seven requests are sent over three connections. The first and third get the two answers with
// result 0, the second is dropped, the fourth is met with silence, the fifth with a reset, the
// sixth gets result 1 and the seventh nothing. The count has to carry on across reconnects for the
// later triggers to hit the right request.
TEST(TestServerScript, TriggersActOnTheKthRequest) {
    Played p(R"({
      "session": {"token": "t"},
      "requests": {"startAttackRequest": {"answers": [
        {"startAttackResponse": {"result": 0}}, {"startAttackResponse": {"result": 0}},
        {"startAttackResponse": {"result": 1}}],
        "repeatLast": false}},
      "triggers": [
        {"request": "startAttackRequest", "count": 2, "fault": "drop"},
        {"request": "startAttackRequest", "count": 3, "afterMs": 500,
         "push": [{"startAttackNotify": {"startTime": "${now}", "endTime": "${now+240}"}}]},
        {"request": "startAttackRequest", "count": 4, "fault": "silent"},
        {"request": "startAttackRequest", "count": 5, "fault": "reset"}
      ]
    })");
    const std::string start = R"({"startAttackRequest":{}})";
    const std::string answer = R"({"startAttackResponse":{"result":0}})";
    EXPECT_EQ(p.ask(start), answer);
    p.send(start);
    ts::Bytes rest;
    // The drop must reach the client as an orderly close. The fifth request further down must end
    // in a reset instead, and the two results keep those faults apart.
    EXPECT_EQ(p.client->readToEnd(rest), ts::ReadEnd::Closed);
    // Reconnecting waits until the server has noticed the end of the old connection, so the two do
    // not overlap.
    ASSERT_TRUE(p.server.waitForDisconnect(2s));
    p.connect();
    EXPECT_EQ(p.ask(start), answer);
    EXPECT_TRUE(p.quiet());
    // The push was planned 500 ms after the third request. At half a second ${now} is still
    // 1700000000, and the end lies 240 s later.
    p.advance(0.5);
    EXPECT_EQ(p.next(), R"({"startAttackNotify":{"startTime":1700000000,"endTime":1700000240}})");
    // Silence withholds the answer but keeps the connection, which is why the fifth request can
    // follow on it without a reconnect.
    p.send(start);
    EXPECT_TRUE(p.quiet());
    p.send(start);
    EXPECT_EQ(p.client->readToEnd(rest), ts::ReadEnd::Reset);
    ASSERT_TRUE(p.server.waitForDisconnect(2s));
    p.connect();
    // Every trigger fired once; the requests they took used none of the answers.
    EXPECT_EQ(p.ask(start), R"({"startAttackResponse":{"result":1}})");
    // The three answers are used up and "repeatLast" is false, so the seventh request stays
    // unanswered.
    p.send(start);
    EXPECT_TRUE(p.quiet());
    // Requests taken by a fault are recorded like the answered ones.
    EXPECT_EQ(p.server.requests("startAttackRequest").size(), 7u);
}

// Seven expectations are checked, of which four hold. "before" and "after" count only the requests
// on one side of the named message. If that message was never sent, nothing counts as after it, so
// "atMost": 0 after neverSentNotify holds although one quitAttackRequest came.
TEST(TestServerScript, ExpectationsListWhatTheClientGotWrong) {
    Played p(R"({
      "session": {"token": "t"},
      "requests": {
        "startAttackRequest": [{"fault": "silent"}, {"startAttackResponse": {"result": 0}}],
        "reportAttackStateRequest": [{"reportAttackStateResponse": {"result": 0}}],
        "quitAttackRequest": [{"answer": {"quitAttackResponse": {"result": 0}},
                               "notifications": [{"endAttackNotify": {"isWin": 0}}]}]
      },
      "expect": [
        {"request": "startAttackRequest", "atLeast": 2, "before": "startAttackResponse"},
        {"request": "startAttackRequest", "exactly": 1},
        {"request": "reportAttackStateRequest", "exactly": 0, "after": "endAttackNotify"},
        {"request": "quitAttackRequest", "exactly": 1},
        {"request": "quitAttackRequest", "atMost": 0, "after": "neverSentNotify"},
        {"request": "reportAttackStateRequest", "atLeast": 1, "atMost": 1,
         "before": "endAttackNotify"},
        {"noUnknownRequests": true}
      ]
    })");
    p.send(R"({"startAttackRequest":{}})");  // unanswered: the unit drop asks again
    EXPECT_EQ(p.ask(R"({"startAttackRequest":{}})"), R"({"startAttackResponse":{"result":0}})");
    // This report comes before endAttackNotify and meets the "atLeast" 1, "atMost" 1 entry. The
    // one sent after the notification breaks the "exactly": 0 entry.
    EXPECT_NE(p.ask(R"({"reportAttackStateRequest":{"useSkill":1}})"), "<nothing>");
    EXPECT_NE(p.ask(R"({"quitAttackRequest":{}})"), "<nothing>");
    EXPECT_EQ(p.next(), R"({"endAttackNotify":{"isWin":0}})");
    EXPECT_NE(p.ask(R"({"reportAttackStateRequest":{"destroyUnit":1}})"), "<nothing>");
    p.send(R"({"mysteryRequest":{}})");
    // The check below looks only at what the server has recorded so far, so the unknown request
    // must have arrived first.
    ASSERT_TRUE(p.server.waitForRequest("mysteryRequest", 2s));

    const auto result = p.server.checkExpectations();
    EXPECT_FALSE(result.ok);
    // Unmet entries come in the scenario's order, each with its bound and the number found.
    EXPECT_EQ(result.unmet,
              (std::vector<std::string>{
                  "startAttackRequest: expected exactly 1, got 2",
                  "reportAttackStateRequest after endAttackNotify: expected exactly 0, got 1",
                  "requests the scenario does not know: mysteryRequest"}));
    // rfind with position 0 tests for a prefix, so the summary has to open with the first unmet
    // entry.
    EXPECT_EQ(result.summary().rfind("failed: startAttackRequest: expected exactly 1", 0), 0u);

    // Expectations can be checked without starting the server: with none set the result is "ok",
    // and one set directly counts zero requests.
    ts::TestGameServer idle;
    EXPECT_EQ(idle.checkExpectations().summary(), "ok");
    idle.setExpectations({ts::Expectation{"loginRequest", std::nullopt, 1}});
    EXPECT_EQ(idle.checkExpectations().summary(),
              "failed: loginRequest: expected at least 1, got 0");
}

// A scenario is refused when it is parsed, before a server runs it, and the message has to lead
// the writer to the key at fault.
TEST(TestServerScript, ScriptErrorsNameTheFaultyKey) {
    struct Case {
        const char* text;
        const char* names;
    };
    // Paths include array positions, as in "requests.a.cases[0].when.x.over". Some rows are well
    // formed but contradictory: a minimum of 5 above a maximum of 2, "atMs" together with "on", or
    // a trigger on a counter that was never declared.
    const Case cases[] = {
        {R"({"counters": {"e": "x"}})", "counters.e"},
        {R"({"counters": {"e": {"value": 1, "min": 5, "max": 2}}})", "counters.e"},
        {R"({"requests": {"a": [{"answer": {"b": "${energy}"}}]}})", "requests.a"},
        {R"({"requests": {"a": [{"answer": {"b": 1}, "add": {"energy": 1}}]}})", "energy"},
        {R"({"requests": {"a": {"cases": [{"when": {"x": 1}}]}}})", "requests.a.cases[0]"},
        {R"({"requests": {"a": {"cases": [{"when": {"x": {"over": 1}}, "answers": []}]}}})",
         "requests.a.cases[0].when.x.over"},
        {R"({"requests": {"a": [{"answer": {}, "later": [{"afterMs": 5}]}]}})",
         "requests.a[0].later[0]"},
        {R"({"requests": {"a": [{"answer": {}, "then": "truncate"}]}})", "requests.a[0].then"},
        {R"({"schedule": [{"on": "lunch", "push": []}]})", "lunch"},
        {R"({"schedule": [{"on": "answer", "push": []}]})", "schedule[0]"},
        {R"({"schedule": [{"atMs": 5, "on": "session", "push": []}]})", "schedule[0]"},
        {R"({"schedule": [{"atMs": 5, "push": [{"x": "${now+}"}]}]})", "schedule"},
        {R"({"triggers": [{"count": 2, "fault": "drop"}]})", "triggers[0]"},
        {R"({"triggers": [{"request": "a", "fault": "truncate"}]})", "triggers[0].fault"},
        {R"({"triggers": [{"request": "a"}]})", "triggers[0]"},
        {R"({"triggers": [{"counter": "p", "atLeast": 3, "push": [{"x": {}}]}]})", "counter \"p\""},
        {R"({"expect": [{"request": "a"}]})", "expect[0]"},
        {R"({"expect": [{"noUnknownRequests": true, "exactly": 1}]})", "expect[0]"},
        {R"({"expect": [{"request": "a", "exactly": -1}]})", "expect[0].exactly"},
        {R"({"session": {"afterCreate": [{"x": "${now}"}]}})", "session.afterCreate"},
    };
    for (const auto& c : cases) {
        try {
            ts::parseScenario(c.text);
            // This records the failure without leaving the loop, so one accepted row does not hide
            // the rows after it.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ts::ScenarioError& error) {
            // The name only has to occur somewhere in the message, which leaves its wording free.
            EXPECT_NE(std::string(error.what()).find(c.names), std::string::npos) << error.what();
        }
    }
}

}  // namespace
