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
//       "repeatLast": false           // false: after the list, no more answers
//     }
//   },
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
//    "coalesce": true}                // answer and notifications in a single write
#include <chrono>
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
    std::vector<Reply> replies;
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
    ExitRule exit;
};

// ScenarioError naming the key at fault for anything that is not a scenario as described above.
Scenario parseScenario(std::string_view json);
Scenario loadScenario(const std::string& path);
// Installs the session, the silence and every request's answers on the server.
void applyScenario(const Scenario& scenario, TestGameServer& server);

// JSON text with the value of every "password" key emptied, for logs.
std::string blankPasswords(std::string_view json);

}  // namespace testsupport
