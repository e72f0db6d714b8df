#pragma once
// List reading for the town side's records, by the same rules as JsonValue::readList and
// readOptionalList, but with the list's room reserved up front: the records keep const
// members, so a growing vector would copy every record (strings and all) on each growth.
#include <simdjson.h>

#include <optional>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"

namespace KorvelinGameComm::protocol::messages::generic {

// One T(JsonValue) per element of value when it is an array, in order; nothing otherwise.
template <class T>
void appendElements(const JsonValue& value, std::vector<T>& list) {
    simdjson::dom::array array;
    if (!value.isArray() || value.element().get_array().get(array) != simdjson::SUCCESS) {
        return;
    }
    list.reserve(list.size() + array.size());
    for (const simdjson::dom::element element : array) {
        list.emplace_back(JsonValue(element));
    }
}

// Required list: empty when the key is absent, null or holds no array.
template <class T>
std::vector<T> readRecordList(const JsonValue& json, std::string_view key) {
    std::vector<T> list;
    appendElements(json.child(key), list);
    return list;
}

// Optional list: std::nullopt when the key is absent or null, otherwise the elements (none
// when the value is no array).
template <class T>
std::optional<std::vector<T>> readOptionalRecordList(const JsonValue& json, std::string_view key) {
    const JsonValue value = json.child(key);
    if (!value.isPresent()) {
        return std::nullopt;
    }
    std::vector<T> list;
    appendElements(value, list);
    return list;
}

}  // namespace KorvelinGameComm::protocol::messages::generic
