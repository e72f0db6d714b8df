#pragma once
// Test helpers shared by the received-message tests: a message is built from its full JSON text
// the way the receive path builds it (the first message number whose name is a non-null root
// key, then that number's factory), from a given list of registered kinds. The parsed document
// is gone once the message is returned, so every check also shows that the records own what
// they hold. Golden tables compare fields as text so one table can mix the fields' types.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/response_message_types.h"
#include "net/messages/response_registry.h"

namespace messages_test {

inline KorvelinGameComm::KMessagePtr decodeWith(const KorvelinGameComm::ResponseMessageList& list,
                                                std::string_view side, std::string_view text) {
    using namespace KorvelinGameComm;
    JsonDocument document;
    std::string error;
    if (!document.parse(text, &error)) {
        ADD_FAILURE() << "sample is no JSON: " << error;
        return nullptr;
    }
    const JsonValue root = document.root();
    for (const auto type : KResponseMessageTypes::MessageTypesArray()) {
        const std::string_view key = KResponseMessageTypes::Name(type);
        if (!root.has(key)) {
            continue;
        }
        const auto factory = list.find(static_cast<std::int32_t>(type));
        if (factory == list.end()) {
            ADD_FAILURE() << "no " << side << "-side factory for root key " << key;
            return nullptr;
        }
        return factory->second(ResponsePair{key, root});
    }
    ADD_FAILURE() << "no known root key in sample";
    return nullptr;
}

// One row of a golden table: a field's name, its value as read and the value the sample holds.
struct Field {
    std::string name;
    std::string actual;
    std::string expected;
};

inline std::string show(bool value) {
    return value ? "true" : "false";
}
inline std::string show(float value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
inline std::string show(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
inline std::string show(const std::optional<std::string>& value) {
    return value ? "\"" + *value + "\"" : "null";
}
inline std::string show(const std::string& value) {
    return "\"" + value + "\"";
}
template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
std::string show(T value) {
    return std::to_string(value);
}

// F("Lvl", record.Lvl, 3): the expected value is converted to the field's own type first, so a
// field of the wrong width or signedness shows in the text.
template <class A, class E>
Field F(std::string name, const A& actual, const E& expected) {
    return Field{std::move(name), show(actual), show(static_cast<A>(expected))};
}

inline void expectFields(const std::vector<Field>& table) {
    for (const Field& row : table) {
        EXPECT_EQ(row.actual, row.expected) << "field " << row.name;
    }
}

}  // namespace messages_test
