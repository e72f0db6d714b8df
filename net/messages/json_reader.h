#pragma once
// The lenient JSON reader every received message reads its fields with.
//
// A received message is one JSON object; its class is built from the value under its root key
// (a JsonValue) and reads each field with one call, for example
//
//     explicit KLoginResponse(const JsonValue& json)
//         : KResponseMessage(KResponseMessageTypes::loginResponse, json),
//           Nickname(json.readString("nickname")),          // std::optional<std::string>
//           AttackEndTime(json.readTime("attackEndTime")),   // std::uint64_t
//           TutorialInProgress(json.readBool("tutorialInProgress")) {}
//
// Keyed readers (the key is matched exactly; an absent key and a JSON null read the same):
//   readInt(key)          std::int32_t   number, or a string holding a decimal number, truncated
//                                        toward zero; anything else (true, false, objects) gives 0
//   readFloat(key)        float          the same number reading without truncation
//   readDouble(key)       double
//   readLong(key)         std::int64_t   exact for JSON integers; a string must hold an integer
//   readTime(key)         std::uint64_t  unix seconds, read as a long; negative gives 0
//   readBool(key)         bool           read as an int, non-zero is true (a JSON true reads false)
//   readString(key)       std::optional<std::string>  a string as is, a number as its decimal
//                                        text; absent gives std::nullopt
//   readStringOrEmpty(key) std::string   the same, absent gives ""
//   readIntList(key)      std::vector<std::int32_t>   each array element by readInt's rule
//   readRecord<T>(key)    T              T(JsonValue) built from the key's value, also when the
//                                        key is absent (every field then takes its absent value)
//   readOptionalRecord<T>(key)  std::shared_ptr<const T>  null when the key is absent
//   readList<T>(key)      std::vector<T> one T(JsonValue) per array element, in order; an absent
//                                        key or a value that is no array gives an empty list
//   readOptionalList<T>(key)    std::optional<std::vector<T>>  std::nullopt when absent
//   child(key)            JsonValue      the value under key (absent when missing or null)
// The same readings exist for a whole value: asInt(), asFloat(), asDouble(), asLong(), asTime(),
// asBool(), asString(), asStringOrEmpty(); and forEachElement(fn) walks an array.
//
// No reader ever throws on the shape of a value: numbers beyond the range of their field
// saturate, NaN reads as 0, a list key holding a non-array gives an empty list (or, optional,
// an empty list too: the key was present), a record key holding a non-object builds the record
// from absent values. A JsonValue is a view into its JsonDocument and is valid only while the
// document lives and is not parsed again: records copy everything they keep. A JsonValue
// remembers where its last key was found (to read fields in order quickly), so one JsonValue
// is used by one thread at a time; a key written twice in one object reads as either value.
#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KorvelinGameComm {

// The number readings on their own, shared by JsonValue and usable on plain text.
namespace lenient {
// Decimal text as the server may write a number: optional surrounding blanks, optional sign,
// decimal point and exponent. std::nullopt when the text is not such a number (the texts
// "inf", "infinity" and "nan" included, in any case and with any sign).
std::optional<double> parseDecimal(std::string_view text);
// Decimal integer text (optional blanks and sign); saturates beyond the 64-bit range.
std::optional<std::int64_t> parseDecimalInteger(std::string_view text);
// Truncation toward zero with saturation; NaN gives 0.
std::int32_t truncateToInt(double value);
std::int64_t truncateToLong(double value);
// Narrowing to 32 bits with saturation at the largest finite float; NaN gives 0.
float narrowToFloat(double value);
}  // namespace lenient

class JsonValue {
  public:
    // An absent value.
    JsonValue() = default;
    explicit JsonValue(simdjson::dom::element element)
        : element_(element), present_(!element.is_null()) {}

    // Present and not the JSON null.
    bool isPresent() const { return present_; }
    bool isObject() const;
    bool isArray() const;
    bool isString() const;

    // Keyed access; absent unless this is an object holding the key with a non-null value.
    JsonValue child(std::string_view key) const {
        simdjson::dom::element value;
        return find(key, value) ? JsonValue(value) : JsonValue();
    }
    bool has(std::string_view key) const { return child(key).isPresent(); }

    std::int32_t asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::int64_t asLong() const;
    std::uint64_t asTime() const;
    bool asBool() const { return asInt() != 0; }
    std::optional<std::string> asString() const;
    std::string asStringOrEmpty() const { return asString().value_or(std::string()); }
    // Calls fn(JsonValue) for every element when this is an array; nothing otherwise.
    void forEachElement(const std::function<void(const JsonValue&)>& fn) const;
    // Calls fn(key, JsonValue) for every member when this is an object, in text order.
    void forEachMember(const std::function<void(std::string_view, const JsonValue&)>& fn) const;

    std::int32_t readInt(std::string_view key) const {
        simdjson::dom::element value;
        return find(key, value) ? intOf(value) : 0;
    }
    float readFloat(std::string_view key) const { return child(key).asFloat(); }
    double readDouble(std::string_view key) const { return child(key).asDouble(); }
    std::int64_t readLong(std::string_view key) const { return child(key).asLong(); }
    std::uint64_t readTime(std::string_view key) const { return child(key).asTime(); }
    bool readBool(std::string_view key) const { return readInt(key) != 0; }
    std::optional<std::string> readString(std::string_view key) const {
        return child(key).asString();
    }
    std::string readStringOrEmpty(std::string_view key) const {
        return child(key).asStringOrEmpty();
    }
    std::vector<std::int32_t> readIntList(std::string_view key) const;

    template <class T>
    T readRecord(std::string_view key) const {
        return T(child(key));
    }
    template <class T>
    std::shared_ptr<const T> readOptionalRecord(std::string_view key) const {
        const JsonValue value = child(key);
        if (!value.isPresent()) {
            return nullptr;
        }
        return std::make_shared<const T>(value);
    }
    template <class T>
    std::vector<T> readList(std::string_view key) const {
        std::vector<T> list;
        child(key).forEachElement(
            [&list](const JsonValue& element) { list.emplace_back(element); });
        return list;
    }
    template <class T>
    std::optional<std::vector<T>> readOptionalList(std::string_view key) const {
        const JsonValue value = child(key);
        if (!value.isPresent()) {
            return std::nullopt;
        }
        std::vector<T> list;
        value.forEachElement([&list](const JsonValue& element) { list.emplace_back(element); });
        return list;
    }

    // The underlying element, for the receive path and the diagnostics only.
    const simdjson::dom::element& element() const { return element_; }

  private:
    // The value under key (possibly the JSON null); false when this is no object or lacks it.
    // The key that follows the one found last is checked here, inline, where the key's length
    // is known to the compiler: one step of the object's tape per key read in order. Everything
    // else is findElsewhere's.
    bool find(std::string_view key, simdjson::dom::element& value) const {
        if (lookup_) {
            KeyLookup& at = *lookup_;
            if (at.hint != at.end && keyIs(at.hint, key)) {
                value = at.hint.value();
                ++at.hint;
                // The classes of the keys found in order so far (a constant for a literal key).
                at.keyClasses |= keyClass(key.data(), key.size());
                return true;
            }
            // Every key was found in order up to the end: the object's key classes are known
            // without a pass of their own.
            at.classified = at.classified || at.hint == at.end;
            if (at.classified && (at.keyClasses & keyClass(key.data(), key.size())) == 0) {
                return false;
            }
        }
        return findElsewhere(key, value);
    }
    bool findElsewhere(std::string_view key, simdjson::dom::element& value) const;
    static bool keyIs(const simdjson::dom::object::iterator& it, std::string_view key) {
        return it.key_length() == key.size() && sameText(it.key_c_str(), key.data(), key.size());
    }
    // readInt's rule on one element (a JSON null gives 0).
    static std::int32_t intOf(const simdjson::dom::element& value) {
        std::int64_t number = 0;
        if (value.get_int64().get(number) != simdjson::SUCCESS) {
            return intOfOther(value);
        }
        // The same as truncating the number as a double: every int64 beyond the 32-bit range
        // is beyond it as a double too.
        if (number > std::numeric_limits<std::int32_t>::max()) {
            return std::numeric_limits<std::int32_t>::max();
        }
        if (number < std::numeric_limits<std::int32_t>::min()) {
            return std::numeric_limits<std::int32_t>::min();
        }
        return static_cast<std::int32_t>(number);
    }
    static std::int32_t intOfOther(const simdjson::dom::element& value);
    // One bit per (length, first and last letter) class of a key.
    static std::uint64_t keyClass(const char* key, std::size_t length) {
        if (length == 0) {
            return 1;
        }
        const auto first = static_cast<unsigned char>(key[0]);
        const auto last = static_cast<unsigned char>(key[length - 1]);
        return std::uint64_t{1} << ((length * 7 + first * 3 + last) & 63);
    }
    template <class Word>
    static Word loadWord(const char* p) {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    // Equality of two texts of the same length; field names are short, so mostly two loads
    // each.
    static bool sameText(const char* a, const char* b, std::size_t length) {
        if (length > 16) {
            return std::memcmp(a, b, length) == 0;
        }
        if (length >= 8) {
            return loadWord<std::uint64_t>(a) == loadWord<std::uint64_t>(b) &&
                   loadWord<std::uint64_t>(a + length - 8) ==
                       loadWord<std::uint64_t>(b + length - 8);
        }
        if (length >= 4) {
            return loadWord<std::uint32_t>(a) == loadWord<std::uint32_t>(b) &&
                   loadWord<std::uint32_t>(a + length - 4) ==
                       loadWord<std::uint32_t>(b + length - 4);
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }
    // The element as a number (a string holding one included); false when it is none.
    static bool numberOf(const simdjson::dom::element& value, double& number);

    // Where the last key lookup of an object left off: fields are mostly read in the order the
    // server writes them, so the next key is usually found at once. Made at the first lookup.
    struct KeyLookup {
        simdjson::dom::object::iterator begin;
        simdjson::dom::object::iterator end;
        simdjson::dom::object::iterator hint;
        // One bit per (length, first and last letter) class of the object's keys: while every
        // key read was found where expected, those of the keys found so far; complete once the
        // reads reach the end of the object that way, or else worked out at the first key not
        // found where expected. Most absent keys are then known to be absent without a scan.
        std::uint64_t keyClasses = 0;
        bool classified = false;
    };

    simdjson::dom::element element_;
    bool present_ = false;
    // Empty until the first lookup, so values that are never searched (list elements read
    // whole, absent values) cost nothing to make.
    mutable std::optional<KeyLookup> lookup_;
};

// Owns one parser and the last parsed text; the receive thread keeps one per connection.
class JsonDocument {
  public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses text as UTF-8. Invalid UTF-8 sequences are read as U+FFFD, and number literals
    // beyond the range of a double (or integers beyond 64 bits) as the largest double of their
    // sign, so that such values saturate instead of failing the whole message. Returns false
    // with a reason in *error when the text is no JSON; the previous root is gone either way.
    bool parse(std::string_view text, std::string* error = nullptr);
    // Readable bytes the parser may read past the end of the text.
    static constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;
    // The same parse of text that is followed by at least kPadding readable bytes of its own
    // buffer (of any value), read where it lies instead of being copied first. The values
    // parsed do not refer to the text: it may change or go once this returns.
    bool parsePadded(std::string_view text, std::string* error = nullptr);
    // The parsed root (absent before the first successful parse).
    JsonValue root() const { return root_; }

  private:
    // Parses a copy of source in padded_.
    simdjson::error_code parseCopy(std::string_view source, simdjson::dom::element& root);
    simdjson::dom::parser parser_;
    // The text with the padding the parser reads past its end, reused from message to message.
    std::string padded_;
    JsonValue root_;
};

// Rewrites invalid UTF-8 sequences as U+FFFD; valid text comes back unchanged.
std::string repairUtf8(std::string_view text);

}  // namespace KorvelinGameComm
