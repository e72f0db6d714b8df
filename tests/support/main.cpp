// korvelin-testserver: the scripted test game server as a program for scripts.
//
//     korvelin-testserver --scenario <file.json> [--port N] [--verbose]
//
// The first line on stdout is "listening 127.0.0.1:<port>". Then one line per frame received
// and sent (type, sequence numbers, flags, length, root key; never a token or a message body).
// --verbose adds the text of each received JSON message, passwords blanked. Ends on SIGINT or
// SIGTERM, or when the scenario's exit rule is met. The scenario format: tests/support/scenario.h.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "engine/log.h"
#include "tests/support/scenario.h"
#include "tests/support/test_game_server.h"

namespace {

std::mutex outputMutex;

void printLine(std::string_view line) {
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

int usage() {
    std::cerr << "usage: korvelin-testserver --scenario <file.json> [--port N] [--verbose]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioPath;
    long port = 0;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scenario" && i + 1 < argc) {
            scenarioPath = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return usage();
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            return usage();
        }
    }
    if (scenarioPath.empty())
        return usage();

    testsupport::Scenario scenario;
    try {
        scenario = testsupport::loadScenario(scenarioPath);
    } catch (const testsupport::ScenarioError& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }

    // Signals are taken synchronously below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    engine::Log::setConsoleEnabled(false);
    testsupport::TestGameServer server;
    testsupport::applyScenario(scenario, server);
    server.setFrameLog(printLine);
    std::atomic<bool> exitRequestSeen{false};
    server.setFrameObserver([&](const testsupport::ReceivedFrame& frame) {
        if (verbose && frame.header.type == 0 && !frame.json.empty()) {
            printLine("  " + testsupport::blankPasswords(frame.json));
        }
        if (scenario.exit.afterRequest && frame.rootKey == *scenario.exit.afterRequest)
            exitRequestSeen = true;
    });
    try {
        server.start(static_cast<std::uint16_t>(port));
    } catch (const std::exception& error) {
        std::cerr << "korvelin-testserver: " << error.what() << "\n";
        return 1;
    }
    printLine("listening 127.0.0.1:" + std::to_string(server.port()));

    const auto started = std::chrono::steady_clock::now();
    const timespec tick{0, 20 * 1000 * 1000};
    std::string reason;
    while (reason.empty()) {
        const int signal = sigtimedwait(&signals, nullptr, &tick);
        if (signal == SIGINT || signal == SIGTERM) {
            reason = signal == SIGINT ? "SIGINT" : "SIGTERM";
        } else if (exitRequestSeen) {
            reason = "request " + *scenario.exit.afterRequest;
        } else if (scenario.exit.afterConnections &&
                   server.connectionCount() - (server.clientConnected() ? 1 : 0) >=
                       *scenario.exit.afterConnections) {
            reason = std::to_string(*scenario.exit.afterConnections) + " connection(s) ended";
        } else if (scenario.exit.afterTime &&
                   std::chrono::steady_clock::now() - started >= *scenario.exit.afterTime) {
            reason = "time";
        }
    }
    server.stop();
    printLine("exit: " + reason);
    return 0;
}
