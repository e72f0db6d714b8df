/*
 * Turns the JSON text of a scenario into a Scenario and installs it on a TestGameServer.
 * parseScenario hands each top-level key to its own parser, which walks the fields in file order,
 * refuses unknown keys and passes a path string down so that an error can name the spot. The small
 * as... readers at the top do the type and range checks for the parsers. Counter names are checked
 * last, over the finished Scenario, because keys may come in any order. applyScenario then copies
 * the result to the server. blankPasswords stands apart and works on plain text, without the JSON
 * parser.
 */
#include "tests/support/scenario.h"

#include <simdjson.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace testsupport {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Being [[noreturn]], it lets functions such as faultNamed and eventNamed end in a call to it
// without a return value. The where argument is the path built up by the callers, for example
// "requests.loginRequest[0].notifications[1]".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ScenarioError("scenario: " + where + ": " + what);
}

// The returned object is a light view into the parser's document, not a copy. It can be walked
// more than once, which parseReply, parseSchedule and parseTriggers rely on, but it must not
// outlive the parser in parseScenario.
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

// Both bounds are inclusive. Callers choose them to fit the target type, so that the narrowing
// casts around these calls cannot change the value. A number written as 5.0 or 1.5 is a double to
// simdjson and is refused, as is one too large for 64 signed bits.
std::int64_t asInteger(element e, const std::string& where, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    if (e.get_int64().get(value) != simdjson::SUCCESS)
        fail(where, "must be a whole number");
    if (value < low || value > high)
        fail(where, "out of range");
    return value;
}

// Takes true and false, and also the numbers 0 and 1. Whatever is not a boolean goes on to
// asInteger, so a text gets that function's "must be a whole number" message and 2 gets "out of
// range".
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
    // The view points into the parser's own buffer, so the text is copied here to stay valid after
    // the parser is gone.
    return std::string(s);
}

// The type is checked first because minify would accept a list or a bare number just as well. The
// result is compact text with the spacing of the scenario file removed.
std::string jsonMessage(element e, const std::string& where) {
    if (e.type() != element_type::OBJECT)
        fail(where, "must be a JSON object (one message)");
    return simdjson::minify(e);
}

// The index goes into the path of each item, so the second bad message of a list is reported as
// "...[1]". An empty list is accepted and gives an empty vector.
std::vector<std::string> messageList(element e, const std::string& where) {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (element item : asArray(e, where))
        out.push_back(jsonMessage(item, where + "[" + std::to_string(i++) + "]"));
    return out;
}

// Accepts each fault the scenario format knows, matched by exact spelling and case. Places that
// allow only some of them, such as "then" in parseReply and "fault" in parseTriggers, narrow the
// result themselves.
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

// Decides whether an object is a reply with options or is itself the message to send. One of these
// keys at the top level is enough. Coding options such as "compress" or "type" do not count:
// {"type": 3} alone is sent as a message, while {"type": 3, "answer": {...}} is a reply with a
// header override. A message that has one of these keys at its own top level must therefore be
// wrapped in "answer".
bool isReplySpec(object o) {
    for (auto field : o) {
        if (field.key == "answer" || field.key == "fault" || field.key == "rawHex" ||
            field.key == "later" || field.key == "set" || field.key == "add" ||
            field.key == "notifications" || field.key == "then")
            return true;
    }
    return false;
}

// Reads the "set" and "add" objects of a reply. Whether the names exist cannot be told yet, since
// "counters" may come later in the file; checkCounters does that at the end.
std::map<std::string, std::int64_t> counterChanges(element e, const std::string& where) {
    std::map<std::string, std::int64_t> out;
    for (auto field : asObject(e, where)) {
        const std::string name(field.key);
        // The limits are plus and minus 9007199254740992, the same as for the counters in
        // parseCounters and for "atLeast" in parseTriggers. A name given twice keeps its last
        // value.
        out[name] = asInteger(field.value, where + "." + name, -(1LL << 53), 1LL << 53);
    }
    return out;
}

// {"afterMs": N, "push": [...], "unlessSent": "rootKey"} with the keys the caller allows too.
TimedPush timedPush(object o, const std::string& where,
                    const std::vector<std::string_view>& alsoAllowed) {
    // Reads the keys that replies, schedule entries and triggers have in common. Keys in
    // alsoAllowed are passed over without a look at their values, so a caller that lists a key
    // there has to read it in a pass of its own.
    TimedPush push;
    bool havePush = false;
    for (auto field : o) {
        const std::string key(field.key);
        const std::string at = where + "." + key;
        // Both spellings fill the same delay, and the result does not tell which one was used.
        // parseSchedule looks for "atMs" again for that reason. The upper limit is one day,
        // 86400000 ms.
        if (key == "afterMs" || key == "atMs") {
            push.delay =
                std::chrono::milliseconds(asInteger(field.value, at, 0, 24LL * 3600 * 1000));
        } else if (key == "push") {
            push.messages = messageList(field.value, at);
            havePush = true;
        } else if (key == "unlessSent") {
            push.unlessSent = asString(field.value, at);
        } else if (std::find(alsoAllowed.begin(), alsoAllowed.end(), key) == alsoAllowed.end()) {
            fail(at, "unknown key");
        }
    }
    // A caller that allows "fault" is a trigger, which may do its work without a push. For it the
    // missing "push" is let through here, and parseTriggers checks that at least one of the two is
    // there.
    if (!havePush &&
        std::find(alsoAllowed.begin(), alsoAllowed.end(), "fault") == alsoAllowed.end())
        fail(where, "needs \"push\"");
    return push;
}

std::vector<TimedPush> laterList(element e, const std::string& where) {
    std::vector<TimedPush> out;
    std::size_t i = 0;
    for (element item : asArray(e, where)) {
        const std::string at = where + "[" + std::to_string(i++) + "]";
        // The empty list of extra keys means that "push" is required and that "on", "request" or
        // "fault" inside a "later" entry is an unknown key.
        out.push_back(timedPush(asObject(item, at), at, {}));
    }
    return out;
}

// Builds one reply from either form of an answer. Checks that involve two keys wait until the loop
// is over, because the fields may stand in any order.
Reply parseReply(element e, const std::string& where) {
    const object o = asObject(e, where);
    Reply reply;
    // In the plain form the whole object is the message. Its keys belong to the game protocol, so
    // none of them is checked here and the other fields of the reply keep their defaults.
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
            // A CodecError is turned into a ScenarioError, so that bad hex digits are reported
            // with the path of the key like every other mistake in a scenario.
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
            // Sizes are added in the order written, each from 1 to 65535. A list such as [4, 1]
            // gives the sizes 4 and then 1; a zero is refused as out of range.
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
        } else if (key == "then") {
            // faultNamed knows more names than make sense after an answer, so "silent" or
            // "truncate" passes the first step and is refused by the second.
            const Fault then = faultNamed(asString(field.value, at), at);
            if (then != Fault::Drop && then != Fault::Reset)
                fail(at, "drop or reset");
            reply.then = then;
        } else if (key == "later") {
            reply.later = laterList(field.value, at);
        } else if (key == "set") {
            reply.set = counterChanges(field.value, at);
        } else if (key == "add") {
            reply.add = counterChanges(field.value, at);
        } else {
            fail(at, "unknown key");
        }
    }
    // Both faults cut a frame short, so there has to be something to cut. {"fault": "truncate"}
    // alone is refused, while {"fault": "silent"} alone is fine.
    const bool needsAnswer = reply.fault == Fault::CloseMidFrame || reply.fault == Fault::Truncate;
    if (needsAnswer && reply.json.empty() && !reply.raw)
        fail(where, "this fault needs an \"answer\" or \"rawHex\"");
    return reply;
}

// Fields that are not in the file keep the defaults of SessionScript, so an empty object is a
// valid session.
SessionScript parseSession(element e) {
    SessionScript session;
    for (auto field : asObject(e, "session")) {
        const std::string key(field.key);
        const std::string at = "session." + key;
        if (key == "sessionId") {
            // The range is exactly that of the 32-bit target, so negative ids are allowed and the
            // cast keeps the value.
            session.sessionId = static_cast<std::int32_t>(
                asInteger(field.value, at, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()));
        } else if (key == "token") {
            session.token = asString(field.value, at);
            // The limit applies to the length utf16Length reports, not to the number of bytes in
            // the std::string, and 65535 is the largest value an unsigned 16-bit field can hold.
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
        } else if (key == "recordPings") {
            session.recordPings = asBool(field.value, at);
        } else {
            fail(at, "unknown key");
        }
    }
    return session;
}

std::vector<Reply> replyList(element e, const std::string& where) {
    std::vector<Reply> out;
    std::size_t i = 0;
    for (element item : asArray(e, where))
        out.push_back(parseReply(item, where + "[" + std::to_string(i++) + "]"));
    return out;
}

// Each key gives one condition with the key as its path. {"withGem": 1, "level": {"min": 3, "max":
// 5}} gives two: "withGem" with equals "1", and "level" with min 3 and max 5. An empty object
// gives no conditions.
std::vector<FieldCondition> conditions(element e, const std::string& where) {
    std::vector<FieldCondition> out;
    for (auto field : asObject(e, where)) {
        FieldCondition condition;
        condition.path = std::string(field.key);
        const std::string at = where + "." + condition.path;
        // An object as the value is read as bounds, never as something to be equal to. Either
        // bound may be left out, and whole numbers are accepted as doubles.
        if (field.value.type() == element_type::OBJECT) {
            for (auto bound : object(field.value)) {
                double value = 0;
                if (bound.value.get_double().get(value) != simdjson::SUCCESS)
                    fail(at + "." + std::string(bound.key), "must be a number");
                if (bound.key == "min")
                    condition.min = value;
                else if (bound.key == "max")
                    condition.max = value;
                else
                    fail(at + "." + std::string(bound.key), "unknown key (min or max)");
            }
        } else {
            // The expected value is kept as compact JSON text, so its type stays visible: the
            // number 1 becomes 1, while the text "1" keeps its quotes.
            condition.equals = simdjson::minify(field.value);
        }
        out.push_back(std::move(condition));
    }
    return out;
}

AnswerCase parseCase(element e, const std::string& where) {
    AnswerCase answers;
    bool haveAnswers = false;
    for (auto field : asObject(e, where)) {
        const std::string key(field.key);
        const std::string at = where + "." + key;
        if (key == "when") {
            answers.when = conditions(field.value, at);
        } else if (key == "answers") {
            answers.replies = replyList(field.value, at);
            haveAnswers = true;
        } else if (key == "repeatLast") {
            answers.repeatLast = asBool(field.value, at);
        } else {
            fail(at, "unknown key");
        }
    }
    // Tests whether the key was there, not whether the list has entries, so "answers": [] is
    // accepted.
    if (!haveAnswers)
        fail(where, "needs \"answers\"");
    return answers;
}

// Accepts the short form, a bare list of answers, and the long form, an object with "answers",
// "cases" or both.
RequestAnswers parseRequest(std::string rootKey, element e) {
    // The path has to be built before rootKey is moved into the result below, since the moved-from
    // string can no longer be relied on.
    const std::string where = "requests." + rootKey;
    RequestAnswers answers;
    answers.rootKey = std::move(rootKey);
    // Anything but an object is treated as the short form. A number or a text therefore ends in
    // replyList with "must be a list".
    if (e.type() != element_type::OBJECT) {
        answers.replies = replyList(e, where);
        return answers;
    }
    bool haveAnswers = false;
    for (auto field : asObject(e, where)) {
        const std::string at = where + "." + std::string(field.key);
        if (field.key == "answers") {
            answers.replies = replyList(field.value, at);
            haveAnswers = true;
        } else if (field.key == "repeatLast") {
            answers.repeatLast = asBool(field.value, at);
        } else if (field.key == "cases") {
            std::size_t i = 0;
            for (element item : asArray(field.value, at))
                answers.cases.push_back(parseCase(item, at + "[" + std::to_string(i++) + "]"));
            // Cases alone are enough. The general replies are then empty, and applyScenario still
            // adds them as a last case without conditions.
            haveAnswers = true;
        } else {
            fail(at, "unknown key (a list of answers or {\"answers\": [...]})");
        }
    }
    if (!haveAnswers)
        fail(where, "needs \"answers\"");
    return answers;
}

// A counter is either a bare number, as in "energy": 30, which sets only the value, or an object
// with "value", "min" and "max", each of them optional.
std::map<std::string, Counter> parseCounters(element e) {
    std::map<std::string, Counter> out;
    for (auto field : asObject(e, "counters")) {
        const std::string name(field.key);
        const std::string at = "counters." + name;
        constexpr std::int64_t big = 1LL << 53;
        Counter c;
        if (field.value.type() == element_type::OBJECT) {
            for (auto part : object(field.value)) {
                const std::string key(part.key);
                if (key == "value")
                    c.value = asInteger(part.value, at + ".value", -big, big);
                else if (key == "min")
                    c.min = asInteger(part.value, at + ".min", -big, big);
                else if (key == "max")
                    c.max = asInteger(part.value, at + ".max", -big, big);
                else
                    fail(at + "." + key, "unknown key");
            }
        } else {
            c.value = asInteger(field.value, at, -big, big);
        }
        // Compared only when both bounds are given, and after the loop because "max" may come
        // first. Equal bounds are allowed.
        if (c.min && c.max && *c.min > *c.max)
            fail(at, "min above max");
        out[name] = c;
    }
    return out;
}

PushEvent eventNamed(const std::string& name, const std::string& where) {
    if (name == "start")
        return PushEvent::Start;
    if (name == "session")
        return PushEvent::Session;
    if (name == "request")
        return PushEvent::Request;
    if (name == "answer")
        return PushEvent::Answer;
    fail(where, "unknown event \"" + name + "\" (start, session, request or answer)");
}

std::vector<ScheduledPush> parseSchedule(element e) {
    std::vector<ScheduledPush> out;
    std::size_t i = 0;
    for (element item : asArray(e, "schedule")) {
        const std::string where = "schedule[" + std::to_string(i++) + "]";
        const object o = asObject(item, where);
        ScheduledPush entry;
        // The entry is read in two passes over the same object. This one takes the delay, the
        // messages and "unlessSent" and refuses unknown keys; the loop below reads "on" and
        // "request" and notes "atMs". A new key must be handled in the loop and also be named in
        // this list, or it is refused here.
        entry.push = timedPush(o, where, {"on", "request"});
        bool haveOn = false;
        bool haveAt = false;
        for (auto field : o) {
            if (field.key == "on") {
                entry.on = eventNamed(asString(field.value, where + ".on"), where + ".on");
                haveOn = true;
            } else if (field.key == "request") {
                entry.rootKey = asString(field.value, where + ".request");
            } else if (field.key == "atMs") {
                haveAt = true;
            }
        }
        if (haveAt && haveOn)
            fail(where, "\"atMs\" is a scenario time: no \"on\" with it");
        // An entry without "on" is judged by the default event of ScheduledPush. An empty
        // "request" counts as a missing one, so {"on": "answer", "request": ""} is refused.
        const bool needsRequest = entry.on == PushEvent::Request || entry.on == PushEvent::Answer;
        if (needsRequest && entry.rootKey.empty())
            fail(where, "needs \"request\"");
        if (!needsRequest && !entry.rootKey.empty())
            fail(where + ".request", "only with \"on\": request or answer");
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<Trigger> parseTriggers(element e) {
    std::vector<Trigger> out;
    std::size_t i = 0;
    for (element item : asArray(e, "triggers")) {
        const std::string where = "triggers[" + std::to_string(i++) + "]";
        const object o = asObject(item, where);
        Trigger trigger;
        // Same two passes as in parseSchedule. Having "fault" in the list also lifts the demand
        // for "push" in timedPush.
        const TimedPush push =
            timedPush(o, where, {"request", "count", "counter", "atLeast", "fault"});
        for (auto field : o) {
            const std::string key(field.key);
            const std::string at = where + "." + key;
            if (key == "request") {
                trigger.request = asString(field.value, at);
            } else if (key == "count") {
                trigger.count = static_cast<int>(asInteger(field.value, at, 1, 1000000));
            } else if (key == "counter") {
                trigger.counter = asString(field.value, at);
            } else if (key == "atLeast") {
                trigger.atLeast = asInteger(field.value, at, -(1LL << 53), 1LL << 53);
            } else if (key == "fault") {
                const Fault fault = faultNamed(asString(field.value, at), at);
                // The remaining faults change how an answer frame is sent or mean nothing at all,
                // so "none", "closeMidFrame" and "truncate" are refused for a trigger.
                if (fault != Fault::Silent && fault != Fault::Drop && fault != Fault::Reset)
                    fail(at, "a trigger's fault is silent, drop or reset");
                trigger.fault = fault;
            }
        }
        // True when both are empty and when both are filled, so exactly one of the two has to be
        // given.
        if (trigger.request.empty() == trigger.counter.empty())
            fail(where, "needs one of \"request\" or \"counter\"");
        if (!trigger.counter.empty() && trigger.fault)
            fail(where + ".fault", "only for a request trigger");
        // An empty "push" list adds nothing, so {"request": "x", "push": []} without a fault fails
        // the next check just as if "push" were missing.
        if (!push.messages.empty())
            trigger.pushes.push_back(push);
        if (trigger.pushes.empty() && !trigger.fault)
            fail(where, "needs \"push\" or \"fault\"");
        out.push_back(std::move(trigger));
    }
    return out;
}

std::vector<Expectation> parseExpectations(element e) {
    std::vector<Expectation> out;
    std::size_t i = 0;
    for (element item : asArray(e, "expect")) {
        const std::string where = "expect[" + std::to_string(i++) + "]";
        Expectation rule;
        for (auto field : asObject(item, where)) {
            const std::string key(field.key);
            const std::string at = where + "." + key;
            if (key == "request")
                rule.request = asString(field.value, at);
            else if (key == "exactly")
                rule.exactly = static_cast<int>(asInteger(field.value, at, 0, 1000000));
            else if (key == "atLeast")
                rule.atLeast = static_cast<int>(asInteger(field.value, at, 0, 1000000));
            else if (key == "atMost")
                rule.atMost = static_cast<int>(asInteger(field.value, at, 0, 1000000));
            else if (key == "after")
                rule.after = asString(field.value, at);
            else if (key == "before")
                rule.before = asString(field.value, at);
            else if (key == "noUnknownRequests")
                rule.noUnknownRequests = asBool(field.value, at);
            else
                fail(at, "unknown key");
        }
        // A rule has one of two shapes: "noUnknownRequests" by itself, or a request with a count.
        // "after" and "before" do not replace the count. "noUnknownRequests": false is the same as
        // leaving the key out, so such a rule still needs a request.
        const bool counts = rule.exactly || rule.atLeast || rule.atMost;
        if (rule.noUnknownRequests && (counts || !rule.request.empty()))
            fail(where, "\"noUnknownRequests\" stands alone");
        if (!rule.noUnknownRequests && (rule.request.empty() || !counts))
            fail(where, "needs \"request\" and one of exactly, atLeast, atMost");
        out.push_back(std::move(rule));
    }
    return out;
}

// Every template and counter change names a declared counter.
void checkCounters(const Scenario& scenario) {
    // Gathered once and shared by the helpers below, which capture it by reference. With no
    // "counters" in the file the set is empty, and every counter named in "set", "add" or a
    // counter trigger is then an error.
    std::set<std::string> names;
    for (const auto& [name, c] : scenario.counters)
        names.insert(name);
    const auto checkMessage = [&](const std::string& json, const std::string& where) {
        // As with rawHex, the foreign exception is turned into a ScenarioError that carries the
        // place.
        try {
            checkTemplate(json, names);
        } catch (const TemplateError& error) {
            fail(where, error.what());
        }
    };
    const auto checkPushes = [&](const std::vector<TimedPush>& pushes, const std::string& where) {
        for (const auto& push : pushes) {
            for (const auto& json : push.messages)
                checkMessage(json, where);
        }
    };
    const auto checkReply = [&](const Reply& reply, const std::string& where) {
        // The answer text is empty for replies made only of a fault, raw bytes or the like; there
        // is no template to check then.
        if (!reply.json.empty())
            checkMessage(reply.json, where);
        for (const auto& json : reply.notifications)
            checkMessage(json, where + ".notifications");
        checkPushes(reply.later, where + ".later");
        // Goes over the two maps by pointer, so both get the same check without being copied.
        for (const auto* changes : {&reply.set, &reply.add}) {
            for (const auto& [name, value] : *changes) {
                if (names.count(name) == 0)
                    fail(where, "counter \"" + name + "\" is not in \"counters\"");
            }
        }
    };
    for (const auto& request : scenario.requests) {
        const std::string where = "requests." + request.rootKey;
        for (const auto& reply : request.replies)
            checkReply(reply, where);
        for (const auto& answers : request.cases) {
            for (const auto& reply : answers.replies)
                checkReply(reply, where + ".cases");
        }
    }
    // The braces wrap the single push in a one-element vector, the form checkPushes takes.
    for (const auto& entry : scenario.schedule)
        checkPushes({entry.push}, "schedule");
    for (const auto& trigger : scenario.triggers) {
        checkPushes(trigger.pushes, "triggers");
        if (!trigger.counter.empty() && names.count(trigger.counter) == 0)
            fail("triggers", "counter \"" + trigger.counter + "\" is not in \"counters\"");
    }
    // These messages are not filled in with counter values, so a placeholder is refused even if it
    // names a declared counter.
    for (const auto& json : scenario.session.afterCreate) {
        if (isTemplate(json))
            fail("session.afterCreate", "is sent as it stands (no ${...} there)");
    }
}

// The three limits are independent and optional. Each stays unset when its key is missing, so an
// empty object gives a rule without limits.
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
    // The parser owns the document that every element and object points into, so it has to live
    // until the whole Scenario is built. The parsers copy out what they keep, and the result does
    // not depend on it.
    simdjson::dom::parser parser;
    element root;
    // The last argument allows simdjson to copy the text into a padded buffer of its own. A plain
    // string_view promises no padding after its end, which simdjson needs for reading in blocks.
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
                // Requests are kept in a vector in file order, so a root key written twice gives
                // two entries.
                scenario.requests.push_back(parseRequest(std::string(request.key), request.value));
            }
        } else if (key == "exit") {
            scenario.exit = parseExit(field.value);
        } else if (key == "counters") {
            scenario.counters = parseCounters(field.value);
        } else if (key == "schedule") {
            scenario.schedule = parseSchedule(field.value);
        } else if (key == "triggers") {
            scenario.triggers = parseTriggers(field.value);
        } else if (key == "expect") {
            scenario.expectations = parseExpectations(field.value);
        } else {
            fail(key, "unknown key");
        }
    }
    // Has to come after the loop: "requests" may stand before "counters" in the file, and its
    // names would then seem undeclared.
    checkCounters(scenario);
    return scenario;
}

Scenario loadScenario(const std::string& path) {
    // Binary mode keeps the bytes as they are on platforms that would translate line ends. An
    // empty file reaches parseScenario as an empty text and is reported there as not JSON.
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
    for (const auto& request : scenario.requests) {
        // The cases are copied because the scenario is const and the list gets one more entry
        // before it is moved to the server.
        std::vector<AnswerCase> cases = request.cases;
        // The general replies become a case with no conditions. It has to be the last one: cases
        // are tried in order, and one without conditions would take every request from those
        // behind it. Two cases in the file therefore give three here.
        cases.push_back(AnswerCase{{}, request.replies, request.repeatLast});
        server.onRequest(request.rootKey, std::move(cases));
    }
    server.setCounters(scenario.counters);
    server.setSchedule(scenario.schedule);
    server.setTriggers(scenario.triggers);
    server.setExpectations(scenario.expectations);
}

// Scans the text instead of parsing it, so broken or cut-off JSON can be handled too. For
// {"password":"abc"} the key is found at 1, the colon is at 11, the opening quote at 12 and the
// closing one at 16; characters 0 to 12 are copied, the scan goes on at 16, and the result is
// {"password":""}.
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
        // Without a colon the match is a value, as in {"field":"password"}, not a key. The text up
        // to p is copied unchanged and the search goes on from there, so nothing is copied twice
        // or lost.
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
        // The step of two can carry end past the text when it stops right after a backslash.
        // Without the limit, the next substr would throw std::out_of_range. If the closing quote
        // is missing, the output simply ends with the opening one.
        at = std::min(end, json.size());          // resume at the closing quote
    }
    out.append(json.substr(at));
    return out;
}

}  // namespace testsupport
