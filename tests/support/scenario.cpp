#include "tests/support/scenario.h"

#include <simdjson.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace testsupport {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ScenarioError("scenario: " + where + ": " + what);
}

object asObject(element e, const std::string& where) {
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        fail(where, "must be an object");
    return o;
}

simdjson::dom::array asArray(element e, const std::string& where) {
    simdjson::dom::array a;
    if (e.get_array().get(a) != simdjson::SUCCESS)
        fail(where, "must be a list");
    return a;
}

std::int64_t asInteger(element e, const std::string& where, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    if (e.get_int64().get(value) != simdjson::SUCCESS)
        fail(where, "must be a whole number");
    if (value < low || value > high)
        fail(where, "out of range");
    return value;
}

bool asBool(element e, const std::string& where) {
    bool b = false;
    if (e.get_bool().get(b) == simdjson::SUCCESS)
        return b;
    return asInteger(e, where, 0, 1) != 0;
}

std::string asString(element e, const std::string& where) {
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS)
        fail(where, "must be a text");
    return std::string(s);
}

std::string jsonMessage(element e, const std::string& where) {
    if (e.type() != element_type::OBJECT)
        fail(where, "must be a JSON object (one message)");
    return simdjson::minify(e);
}

std::vector<std::string> messageList(element e, const std::string& where) {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (element item : asArray(e, where))
        out.push_back(jsonMessage(item, where + "[" + std::to_string(i++) + "]"));
    return out;
}

Fault faultNamed(const std::string& name, const std::string& where) {
    if (name == "none")
        return Fault::None;
    if (name == "silent")
        return Fault::Silent;
    if (name == "drop")
        return Fault::Drop;
    if (name == "reset")
        return Fault::Reset;
    if (name == "closeMidFrame")
        return Fault::CloseMidFrame;
    if (name == "truncate")
        return Fault::Truncate;
    fail(where, "unknown fault \"" + name + "\"");
}

bool isReplySpec(object o) {
    for (auto field : o) {
        if (field.key == "answer" || field.key == "fault" || field.key == "rawHex")
            return true;
    }
    return false;
}

Reply parseReply(element e, const std::string& where) {
    const object o = asObject(e, where);
    Reply reply;
    if (!isReplySpec(o)) {
        reply.json = simdjson::minify(e);
        return reply;
    }
    constexpr std::int64_t u8 = 255;
    constexpr std::int64_t u16 = 65535;
    for (auto field : o) {
        const std::string key(field.key);
        const std::string at = where + "." + key;
        if (key == "answer") {
            reply.json = jsonMessage(field.value, at);
        } else if (key == "fault") {
            reply.fault = faultNamed(asString(field.value, at), at);
        } else if (key == "rawHex") {
            try {
                reply.raw = fromHex(asString(field.value, at));
            } catch (const CodecError& error) {
                fail(at, error.what());
            }
        } else if (key == "compress") {
            reply.options.compress = asBool(field.value, at);
        } else if (key == "scramble") {
            reply.options.scramble = asBool(field.value, at);
        } else if (key == "compressionFlag") {
            reply.options.compressionFlag =
                static_cast<std::uint8_t>(asInteger(field.value, at, 0, u8));
        } else if (key == "scramblingFlag") {
            reply.options.scramblingFlag =
                static_cast<std::uint8_t>(asInteger(field.value, at, 0, u8));
        } else if (key == "type") {
            reply.options.type = static_cast<std::uint16_t>(asInteger(field.value, at, 0, u16));
        } else if (key == "sizeField") {
            reply.options.sizeField =
                static_cast<std::uint16_t>(asInteger(field.value, at, 0, u16));
        } else if (key == "sequence") {
            reply.options.sequence = static_cast<std::uint16_t>(asInteger(field.value, at, 0, u16));
        } else if (key == "ackedSequence") {
            reply.options.ackedSequence =
                static_cast<std::uint16_t>(asInteger(field.value, at, 0, u16));
        } else if (key == "chunks") {
            for (element size : asArray(field.value, at)) {
                reply.options.chunking.sizes.push_back(
                    static_cast<std::size_t>(asInteger(size, at, 1, u16)));
            }
        } else if (key == "pauseMs") {
            reply.options.chunking.pause =
                std::chrono::milliseconds(asInteger(field.value, at, 0, 10000));
        } else if (key == "notifications") {
            reply.notifications = messageList(field.value, at);
        } else if (key == "coalesce") {
            reply.coalesce = asBool(field.value, at);
        } else {
            fail(at, "unknown key");
        }
    }
    const bool needsAnswer = reply.fault == Fault::CloseMidFrame || reply.fault == Fault::Truncate;
    if (needsAnswer && reply.json.empty() && !reply.raw)
        fail(where, "this fault needs an \"answer\" or \"rawHex\"");
    return reply;
}

SessionScript parseSession(element e) {
    SessionScript session;
    for (auto field : asObject(e, "session")) {
        const std::string key(field.key);
        const std::string at = "session." + key;
        if (key == "sessionId") {
            session.sessionId = static_cast<std::int32_t>(
                asInteger(field.value, at, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()));
        } else if (key == "token") {
            session.token = asString(field.value, at);
            if (utf16Length(session.token) > 65535)
                fail(at, "too long");
        } else if (key == "createResult") {
            session.createResult = static_cast<std::uint8_t>(asInteger(field.value, at, 0, 255));
        } else if (key == "resumeResult") {
            session.resumeResult = static_cast<std::uint8_t>(asInteger(field.value, at, 0, 255));
        } else if (key == "answerCreate") {
            session.answerCreate = asBool(field.value, at);
        } else if (key == "answerResume") {
            session.answerResume = asBool(field.value, at);
        } else if (key == "answerPings") {
            session.answerPings = asBool(field.value, at);
        } else if (key == "scrambling") {
            session.scrambling = asBool(field.value, at);
        } else if (key == "pingEveryMs") {
            session.pingEvery =
                std::chrono::milliseconds(asInteger(field.value, at, 0, 3600 * 1000));
        } else if (key == "afterCreate") {
            session.afterCreate = messageList(field.value, at);
        } else {
            fail(at, "unknown key");
        }
    }
    return session;
}

RequestAnswers parseRequest(std::string rootKey, element e) {
    const std::string where = "requests." + rootKey;
    RequestAnswers answers;
    answers.rootKey = std::move(rootKey);
    element list = e;
    if (e.type() == element_type::OBJECT) {
        bool haveAnswers = false;
        for (auto field : asObject(e, where)) {
            if (field.key == "answers") {
                list = field.value;
                haveAnswers = true;
            } else if (field.key == "repeatLast") {
                answers.repeatLast = asBool(field.value, where + ".repeatLast");
            } else {
                fail(where + "." + std::string(field.key),
                     "unknown key (a list of answers or {\"answers\": [...]})");
            }
        }
        if (!haveAnswers)
            fail(where, "needs \"answers\"");
    }
    std::size_t i = 0;
    for (element item : asArray(list, where)) {
        answers.replies.push_back(parseReply(item, where + "[" + std::to_string(i++) + "]"));
    }
    return answers;
}

ExitRule parseExit(element e) {
    ExitRule rule;
    for (auto field : asObject(e, "exit")) {
        const std::string key(field.key);
        const std::string at = "exit." + key;
        if (key == "afterRequest") {
            rule.afterRequest = asString(field.value, at);
        } else if (key == "afterConnections") {
            rule.afterConnections = static_cast<int>(asInteger(field.value, at, 1, 1000000));
        } else if (key == "afterMs") {
            rule.afterTime =
                std::chrono::milliseconds(asInteger(field.value, at, 0, 24LL * 3600 * 1000));
        } else {
            fail(at, "unknown key");
        }
    }
    return rule;
}

}  // namespace

Scenario parseScenario(std::string_view json) {
    simdjson::dom::parser parser;
    element root;
    if (const auto error = parser.parse(json.data(), json.size(), true).get(root);
        error != simdjson::SUCCESS) {
        fail("file", std::string("not JSON: ") + simdjson::error_message(error));
    }
    Scenario scenario;
    for (auto field : asObject(root, "file")) {
        const std::string key(field.key);
        if (key == "session") {
            scenario.session = parseSession(field.value);
        } else if (key == "silent") {
            scenario.silent = asBool(field.value, "silent");
        } else if (key == "requests") {
            for (auto request : asObject(field.value, "requests")) {
                scenario.requests.push_back(parseRequest(std::string(request.key), request.value));
            }
        } else if (key == "exit") {
            scenario.exit = parseExit(field.value);
        } else {
            fail(key, "unknown key");
        }
    }
    return scenario;
}

Scenario loadScenario(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ScenarioError("scenario: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parseScenario(text.str());
}

void applyScenario(const Scenario& scenario, TestGameServer& server) {
    server.setSession(scenario.session);
    server.setSilent(scenario.silent);
    for (const auto& request : scenario.requests)
        server.onRequest(request.rootKey, request.replies, request.repeatLast);
}

std::string blankPasswords(std::string_view json) {
    static constexpr std::string_view kKey = "\"password\"";
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = json.find(kKey, at);
        if (found == std::string_view::npos)
            break;
        std::size_t p = found + kKey.size();
        while (p < json.size() &&
               (json[p] == ' ' || json[p] == '\t' || json[p] == '\n' || json[p] == '\r'))
            ++p;
        if (p >= json.size() || json[p] != ':') {
            out.append(json.substr(at, p - at));
            at = p;
            continue;
        }
        ++p;
        while (p < json.size() &&
               (json[p] == ' ' || json[p] == '\t' || json[p] == '\n' || json[p] == '\r'))
            ++p;
        if (p >= json.size() || json[p] != '"') {
            out.append(json.substr(at, p - at));
            at = p;
            continue;
        }
        std::size_t end = p + 1;
        while (end < json.size() && json[end] != '"')
            end += (json[end] == '\\') ? 2 : 1;
        out.append(json.substr(at, p + 1 - at));  // up to and including the opening quote
        at = std::min(end, json.size());          // resume at the closing quote
    }
    out.append(json.substr(at));
    return out;
}

}  // namespace testsupport
