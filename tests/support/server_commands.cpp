/*
 * Turns one text line into one action on a running TestGameServer and reports the outcome as a
 * CommandResult. runServerCommand trims the line, splits it at the first space into a verb and an
 * argument, and tries the verbs in turn. Bad input comes back as a failed result with a short
 * message, and no state is kept between lines.
 */
#include "tests/support/server_commands.h"

#include <charconv>
#include <string>

namespace testsupport {

namespace {

// Strips line endings at the back but not at the front, so a line read with its "\r\n" still
// compares equal to a bare verb.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// A ping stream's writes: whole 10-byte frames, just under 64 KB each.
constexpr std::size_t kStreamWrite = 65530;
constexpr std::size_t kMaxStreamWrites = 4096;

CommandResult result(bool ok, std::string message) {
    return CommandResult{ok, false, std::move(message)};
}

}  // namespace

CommandResult runServerCommand(TestGameServer& server, std::string_view line) {
    line = trim(line);
    const std::size_t space = line.find(' ');
    // Without a space, space is npos and substr takes the whole line, so "ping" gives the verb
    // "ping" and an empty argument.
    const std::string_view verb = line.substr(0, space);
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));

    if (verb == "send" || verb == "plain") {
        std::string json;
        try {
            json = minifyJson(argument);
        } catch (const CodecError&) {
            return result(false, "not JSON");
        }
        if (jsonRootKey(json).empty())
            return result(false, "not a JSON object");
        const bool sent =
            server.sendJson(json, verb == "plain" ? SendOptions::plain() : SendOptions{});
        return result(sent, sent ? "sent " + jsonRootKey(json) : "no client");
    }
    if (verb == "raw") {
        Bytes bytes;
        try {
            bytes = fromHex(argument);
        } catch (const CodecError& error) {
            return result(false, error.what());
        }
        const bool sent = server.sendRaw(bytes);
        return result(sent, sent ? "sent " + std::to_string(bytes.size()) + " bytes" : "no client");
    }
    if (verb == "ping") {
        const bool sent = server.sendPing();
        return result(sent, sent ? "ping sent" : "no client");
    }
    if (verb == "pingstream") {
        std::size_t writes = 0;
        // The whole argument must be digits: "12x" stops from_chars at the x, so end falls short
        // of the argument's end, "-1" does not parse into an unsigned type, and a number too large
        // for size_t sets error.
        const auto [end, error] =
            std::from_chars(argument.data(), argument.data() + argument.size(), writes);
        if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() ||
            writes < 1 || writes > kMaxStreamWrites)
            return result(false,
                          "needs a count of writes from 1 to " + std::to_string(kMaxStreamWrites));
        if (!server.clientConnected())
            return result(false, "no client");
        // keepGoing is constant here, so the call returns after the last write, or earlier if a
        // write fails or the client is gone; fewer writes than asked make the command fail.
        const std::size_t done = server.streamPings(kStreamWrite, writes, [] { return true; });
        return result(done == writes, std::to_string(done) + " ping writes sent");
    }
    if (verb == "stopreading" || verb == "read") {
        server.setReading(verb == "read");
        return result(true, verb == "read" ? "reading" : "not reading");
    }
    if (verb == "close" || verb == "reset") {
        if (!server.clientConnected())
            return result(false, "no client");
        verb == "close" ? server.closeClient() : server.resetClient();
        return result(true, verb == "close" ? "closed" : "reset");
    }
    // Touches nothing on the server; the flag leaves stopping to the caller.
    if (verb == "quit")
        return CommandResult{true, true, "quit"};
    if (verb.empty())
        return result(false, "empty command");
    return result(false, "unknown command \"" + std::string(verb) + "\"");
}

}  // namespace testsupport
