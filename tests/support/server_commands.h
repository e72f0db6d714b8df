#pragma once
// Commands for a running test game server, one per line (korvelin-testserver --commands reads
// them from stdin, so a script can push messages on demand):
//
//   send <json>     push one JSON message (compressed and scrambled)
//   plain <json>    push one JSON message uncoded
//   raw <hex>       write bytes as they are
//   ping            send a ping request
//   pingstream <n>  n writes of 64 KB of ping requests back to back, no pause (1 to 4096)
//   stopreading     stop reading the client's socket | read  read it again
//   close | reset   end the current connection (FIN | RST)
//   quit            stop the server
#include <string>
#include <string_view>

#include "tests/support/test_game_server.h"

namespace testsupport {

struct CommandResult {
    bool ok = false;
    bool quit = false;
    std::string message;  // short, for the log
};

CommandResult runServerCommand(TestGameServer& server, std::string_view line);

}  // namespace testsupport
