// korvelin-testserver: the scripted test game server as a program for scripts.
//
//     korvelin-testserver --scenario <file.json> [--port N] [--verbose] [--commands]
//
// The first line on stdout is "listening 127.0.0.1:<port>". Then one line per frame received
// and sent (type, sequence numbers, flags, length, root key; never a token or a message body).
// --verbose adds the text of each received JSON message, passwords blanked. --commands reads
// commands from stdin, one per line (tests/support/server_commands.h: send, raw, ping, close,
// reset, quit). Ends on SIGINT or
// SIGTERM, or when the scenario's exit rule is met; then it prints "exit: <reason>" and
// "expectations: ok" or "expectations: failed: <the rules not met>", and exits with 0 when the
// scenario's expectations are met, 1 when they are not. The scenario format:
// tests/support/scenario.h and tests/support/scenarios/README.md.
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "engine/log.h"
#include "tests/support/scenario.h"
#include "tests/support/server_commands.h"
#include "tests/support/test_game_server.h"

namespace {

std::mutex outputMutex;

void printLine(std::string_view line) {
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

int usage() {
    std::cerr << "usage: korvelin-testserver --scenario <file.json> [--port N] [--verbose] "
                 "[--commands]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioPath;
    long port = 0;
    bool verbose = false;
    bool commands = false;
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
        } else if (arg == "--commands") {
            commands = true;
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
    std::signal(SIGPIPE, SIG_IGN);  // a reader of stdout that went away must not end the server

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
    const auto exitReason = [&]() -> std::string {
        const timespec noWait{0, 0};
        const int signal = sigtimedwait(&signals, nullptr, &noWait);
        if (signal == SIGINT || signal == SIGTERM)
            return signal == SIGINT ? "SIGINT" : "SIGTERM";
        if (exitRequestSeen)
            return "request " + *scenario.exit.afterRequest;
        const auto& after = scenario.exit.afterConnections;
        if (after && server.connectionCount() - (server.clientConnected() ? 1 : 0) >= *after)
            return std::to_string(*after) + " connection(s) ended";
        if (scenario.exit.afterTime &&
            std::chrono::steady_clock::now() - started >= *scenario.exit.afterTime)
            return "time";
        return {};
    };

    std::string pending;  // command text read so far
    std::string reason;
    while (reason.empty()) {
        // Waits up to 20 ms for a command (or just waits, without --commands).
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, commands ? 1 : 0, 20) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                commands = false;  // end of input: no more commands
            else
                pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end;
                 reason.empty() && (end = pending.find('\n')) != std::string::npos;) {
                const auto done =
                    testsupport::runServerCommand(server, std::string_view(pending).substr(0, end));
                pending.erase(0, end + 1);
                printLine(std::string("command: ") + (done.ok ? "" : "failed: ") + done.message);
                if (done.quit)
                    reason = "quit";
            }
        }
        if (reason.empty())
            reason = exitReason();
    }
    server.stop();
    printLine("exit: " + reason);
    const auto result = server.checkExpectations();
    printLine("expectations: " + result.summary());
    return result.ok ? 0 : 1;
}
