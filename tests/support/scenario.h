#pragma once
// Scenario files for the test game server (korvelin-testserver --scenario <file.json>).
//
// A scenario is one JSON object; every key is optional:
//
// {
//   "session": {                      // answers to the session frames
//     "sessionId": 4711,              // i32 sent in the create-session answer
//     "token": "demo-token",          // session token; the scrambling seed derives from it
//     "createResult": 0,              // result byte of the create-session answer
//     "resumeResult": 0,              // result byte of the resume answer
//     "answerCreate": true,           // false: leave create-session requests unanswered
//     "answerResume": true,           // false: leave resume requests unanswered
//     "answerPings": true,            // false: leave the client's pings unanswered
//     "scrambling": true,             // false: the seed stays 0
//     "pingEveryMs": 0,               // above 0: the server pings this often once in session
//     "afterCreate": [ {...}, ... ]   // JSON messages pushed after a successful answer
//   },
//   "silent": false,                  // true: record everything, answer nothing
//   "requests": {                     // answers by the root key of the request
//     "loginRequest": [ {"loginResponse": {...}}, ... ],   // in order, the last repeating
//     "getUserMapRequest": {
//       "answers": [ ... ],           // as above
//       "repeatLast": false,          // false: after the list, no more answers
//       "cases": [{"when": {"withGem": 1}, "answers": [...], "repeatLast": true}]
//     }
//   },
//   "counters": {"energy": 30, "progress": {"value": 0, "min": 0, "max": 100}},
//   "schedule": [                     // pushes timed from an event; see the README
//     {"on": "answer", "request": "startAttackRequest", "afterMs": 2000,
//      "push": [{...}], "unlessSent": "endAttackNotify"},
//     {"atMs": 5000, "push": [{...}]}  // a scenario time
//   ],
//   "triggers": [                     // once each
//     {"request": "startAttackRequest", "count": 2, "fault": "drop", "push": [...], "afterMs": 0},
//     {"counter": "progress", "atLeast": 100, "push": [...]}
//   ],
//   "expect": [                       // checked at the end: the scenario's result
//     {"request": "startAttackRequest", "exactly": 1, "before": "startAttackResponse"},
//     {"noUnknownRequests": true}
//   ],
//   "exit": {                         // the server ends when any of these happens
//     "afterRequest": "logoutRequest",// once this request has been answered
//     "afterConnections": 2,          // once this many connections have ended
//     "afterMs": 30000                // after this long
//   }
// }
//
// An answer is a JSON object sent as the answer's text (compressed and scrambled). An object
// with one of the keys "answer", "fault" or "rawHex" is a reply with options instead:
//
//   {"answer": {...},                 // the answer's JSON
//    "fault": "none",                 // none | silent | drop | reset | closeMidFrame | truncate
//    "rawHex": "0800...",             // bytes sent as they are instead of the answer frame
//    "compress": true, "scramble": true,          // coding of the body
//    "compressionFlag": 1, "scramblingFlag": 1,   // header flag bytes as sent (may lie)
//    "type": 0, "sizeField": 99, "sequence": 7, "ackedSequence": 3,  // header overrides
//    "chunks": [1], "pauseMs": 2,     // write sizes (last repeats) and the pause between writes
//    "notifications": [ {...} ],      // JSON messages pushed right after the answer
//    "coalesce": true,                // answer and notifications in a single write
//    "then": "drop",                  // drop | reset: end the connection after the answer
//    "later": [{"afterMs": 3000, "push": [{...}], "unlessSent": "..."}],  // timed pushes
//    "set": {"progress": 0}, "add": {"energy": -5}}   // counter changes before filling in
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/test_game_server.h"

namespace testsupport {

class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RequestAnswers {
    std::string rootKey;
    std::vector<AnswerCase> cases;  // tried first, in order
    std::vector<Reply> replies;     // for every request no case takes
    bool repeatLast = true;
};

struct ExitRule {
    std::optional<std::string> afterRequest;
    std::optional<int> afterConnections;
    std::optional<std::chrono::milliseconds> afterTime;
};

struct Scenario {
    SessionScript session;
    bool silent = false;
    std::vector<RequestAnswers> requests;
    std::map<std::string, Counter> counters;
    std::vector<ScheduledPush> schedule;
    std::vector<Trigger> triggers;
    std::vector<Expectation> expectations;
    ExitRule exit;
};

// ScenarioError naming the key at fault for anything that is not a scenario as described above.
Scenario parseScenario(std::string_view json);
Scenario loadScenario(const std::string& path);
// Installs the session, the silence, every request's answers, the counters, the schedule, the
// triggers and the expectations on the server (before its start, for the scenario times).
void applyScenario(const Scenario& scenario, TestGameServer& server);

// JSON text with the value of every "password" key emptied, for logs.
std::string blankPasswords(std::string_view json);

}  // namespace testsupport
