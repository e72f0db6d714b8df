/*
 * Writes received JSON messages to the log with password values left out. LogReceivedMessage
 * checks the switch and the log level, then RedactedJsonText has appendValue walk the parsed tree
 * and rebuild it as compact text; for a message that could not be read, LogUnreadableMessage gives
 * just the length. The switch g_enabled starts on and is shared by all threads.
 */
#include "net/protocol/received_message_log.h"

#include <atomic>
#include <charconv>
#include <string_view>

#include "engine/log.h"
#include "net/requests/json_text.h"

namespace KorvelinGameComm {

namespace {

std::atomic<bool> g_enabled{true};

// Appends one element and calls itself for the contents of objects and arrays, so the recursion is
// as deep as the message is nested. An array of 1, true and null comes out as [1,true,null].
void appendValue(std::string& out, const simdjson::dom::element& element) {
    switch (element.type()) {
        case simdjson::dom::element_type::OBJECT: {
            simdjson::dom::object object;
            if (element.get_object().get(object) != simdjson::SUCCESS) {
                break;
            }
            out.push_back('{');
            bool first = true;
            for (const auto field : object) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                AppendJsonText(out, field.key);
                out.push_back(':');
                // Tested at every nesting level. The value is not visited at all, so a password
                // given as an object or array is left out as well.
                if (field.key == "password") {
                    out += "\"\"";
                } else {
                    appendValue(out, field.value);
                }
            }
            out.push_back('}');
            break;
        }
        case simdjson::dom::element_type::ARRAY: {
            simdjson::dom::array array;
            if (element.get_array().get(array) != simdjson::SUCCESS) {
                break;
            }
            out.push_back('[');
            bool first = true;
            for (const auto item : array) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                appendValue(out, item);
            }
            out.push_back(']');
            break;
        }
        case simdjson::dom::element_type::STRING:
            // value_unsafe skips the error check; here and in the cases below, the case label has
            // already established the type.
            AppendJsonText(out, element.get_string().value_unsafe());
            break;
        case simdjson::dom::element_type::INT64:
            out += std::to_string(element.get_int64().value_unsafe());
            break;
        case simdjson::dom::element_type::UINT64:
            out += std::to_string(element.get_uint64().value_unsafe());
            break;
        case simdjson::dom::element_type::DOUBLE: {
            // to_chars writes the shortest text that reads back as the same double, at most 24
            // characters, so 32 suffice and the error code needs no check. 0.5 gives 0.5, and 1.0
            // gives 1.
            char buffer[32];
            const auto r =
                std::to_chars(buffer, buffer + sizeof buffer, element.get_double().value_unsafe());
            out.append(buffer, r.ptr);
            break;
        }
        case simdjson::dom::element_type::BOOL:
            out += element.get_bool().value_unsafe() ? "true" : "false";
            break;
        case simdjson::dom::element_type::NULL_VALUE:
            out += "null";
            break;
    }
}

}  // namespace

std::string RedactedJsonText(const JsonValue& value) {
    // An absent value and a JSON null both come out as null.
    if (!value.isPresent()) {
        return "null";
    }
    std::string out;
    appendValue(out, value.element());
    return out;
}

void LogReceivedMessage(const JsonValue& root) {
    // Relaxed order is enough, as the flag guards no other data. Testing first spares the tree
    // walk when the line would be dropped.
    if (!g_enabled.load(std::memory_order_relaxed) ||
        !engine::Log::enabled(engine::LogLevel::Info)) {
        return;
    }
    engine::Log::info("message to string: " + RedactedJsonText(root));
}

void LogUnreadableMessage(std::size_t length) {
    if (!g_enabled.load(std::memory_order_relaxed)) {
        return;
    }
    engine::Log::info("message to string: <unreadable, " + std::to_string(length) + " bytes>");
}

void SetReceivedMessageLogEnabled(bool enabled) {
    // A message that has already passed its check on another thread is still logged after
    // switching off.
    g_enabled.store(enabled);
}

bool ReceivedMessageLogEnabled() {
    return g_enabled.load();
}

}  // namespace KorvelinGameComm
