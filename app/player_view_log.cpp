/*
 * Turns one engine log line into the line to print, or none. The prefixes are tried in order and
 * the first match decides: server answers are reworded, with message JSON cut down by summary(),
 * and lines with a listed prefix pass unchanged. The level counts only for what is left.
 */
#include "app/player_view_log.h"

#include <array>

namespace {

// substr clamps to the length of s, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// {"rootKey": {... "result": N ...}} -> "rootKey" or "rootKey, result N".
std::string summary(std::string_view json) {
    const auto open = json.find('"');
    if (open == std::string_view::npos)
        return "unreadable message";
    const auto close = json.find('"', open + 1);
    if (close == std::string_view::npos)
        return "unreadable message";
    std::string out(json.substr(open + 1, close - open - 1));
    // The result of the message itself: the first "result" key.
    const auto key = json.find("\"result\"", close);
    // The search began at the root key's closing quote, so a root key itself named "result" is not
    // taken for the field. Example: {"login": {"result": -3}} gives "login, result -3"; without
    // digits or a minus sign after the colon, only "login" is returned.
    if (key != std::string_view::npos) {
        auto p = json.find(':', key);
        if (p != std::string_view::npos) {
            ++p;
            while (p < json.size() && (json[p] == ' ' || json[p] == '"'))
                ++p;
            std::string number;
            while (p < json.size() && ((json[p] >= '0' && json[p] <= '9') || json[p] == '-'))
                number += json[p++];
            if (!number.empty())
                out += ", result " + number;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> PlayerViewLine(engine::LogLevel level, std::string_view text) {
    static constexpr std::string_view kReceived = "message to string: ";
    if (startsWith(text, kReceived))
        return "answer: " + summary(text.substr(kReceived.size()));
    static constexpr std::string_view kCreate = "create session result: ";
    if (startsWith(text, kCreate))
        return "answer: session created, result " + std::string(text.substr(kCreate.size()));
    static constexpr std::string_view kResume = "reconnect result: ";
    if (startsWith(text, kResume))
        return "answer: session resumed, result " + std::string(text.substr(kResume.size()));
    static constexpr std::array<std::string_view, 9> kShown = {
        "scene: ",    "Intro: ",   "Town: ",        "Battle: ", "Connect: ",
        "watchdog: ", "request: ", "loading panel", "client: "};
    for (std::string_view prefix : kShown)
        if (startsWith(text, prefix))
            return std::string(text);
    // Reached only when no prefix matched: a warning starting with "Town: " has already been
    // returned without the "warning: " mark.
    if (level >= engine::LogLevel::Warning)
        return std::string(level == engine::LogLevel::Error ? "error: " : "warning: ") +
               std::string(text);
    return std::nullopt;
}
