// korvelin: the game client, headless, at a fixed frame rate against a game server.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/client_options.h"
#include "app/client_runner.h"

namespace {

std::atomic<bool> g_stop{false};

// The handler only stores to an atomic flag, because little else may be done inside a signal
// handler; run() is given this same flag, since an atomic cannot be copied.
extern "C" void onSignal(int) {
    g_stop.store(true);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ClientOptionsResult parsed = ParseClientOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "korvelin: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(ClientOptionsHelp().c_str(), stdout);
        return 0;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // By default, writing to a connection the peer has closed would end the process; with SIGPIPE
    // ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // An exception from construction or from the run ends in exit code 2, as bad options do.
        ClientRunner runner(*parsed.options);
        return runner.run(g_stop);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelin: %s\n", e.what());
        return 2;
    }
}
