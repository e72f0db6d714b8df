/*
 * Reads JSON leniently on top of simdjson. JsonDocument parses a text, mending invalid UTF-8 and
 * number literals out of range when the parser rejects them, and keeps the root as a JsonValue.
 * The JsonValue conversions then turn whatever kind of value was sent into the type asked for,
 * clamping at the limits of that type and falling back to zero or null rather than failing. The
 * values point into the parser's storage, so they hold only until the document parses again or is
 * destroyed.
 */
#include "net/messages/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/wire/utf8.h"

namespace KorvelinGameComm {

namespace {

// Returns a narrower view of the same characters and copies nothing. A text of blanks alone
// becomes empty, which is why emptiness is tested before each front() and back().
std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// For a decimal literal that overflows or underflows a double: true when it is too large
// (as opposed to too close to zero). The literal carries no sign.
bool tooLarge(std::string_view literal) {
    const std::size_t e = literal.find_first_of("eE");
    const std::string_view mantissa = literal.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = literal.substr(e + 1);
        bool negative = false;
        if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) {
            negative = exp.front() == '-';
            exp.remove_prefix(1);
        }
        long long magnitude = 0;
        for (const char c : exp) {
            if (c < '0' || c > '9') {
                break;
            }
            // The cap keeps an exponent of any length from overflowing: at most 1,000,000,000 * 10
            // + 9 is formed, which fits a long long.
            magnitude = std::min<long long>(magnitude * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -magnitude : magnitude;
    }
    // Without a decimal point, the point counts as standing after the last digit. For "12.5e400"
    // the order is 2 and 2 + 400 is positive, so too large. For "0.001e-400" the first digit is at
    // 4 and the point at 1, which gives -2, and -402 means too small.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstDigit = mantissa.find_first_of("123456789");
    if (firstDigit == std::string_view::npos) {
        return false;  // all zeros
    }
    // Order of magnitude of the mantissa: digits before the point, or minus the zeros after it.
    const long long order = firstDigit < point ? static_cast<long long>(point - firstDigit)
                                               : -static_cast<long long>(firstDigit - point - 1);
    // The exact border does not matter: a literal gets here only after failing the range of a
    // double, so the sum lies hundreds away from 0.
    return order + exponent > 0;
}

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Replaces number literals outside strings that no double (or, written as integers, no 64-bit
// integer) can hold by the largest double of their sign, or 0 when they underflow.
std::string saturateNumberLiterals(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            // An escape is copied together with the character after it, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < text.size()) {
                out.push_back(text[i + 1]);
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            // The run is collected by character alone, without checking the grammar of a number.
            while (end < text.size() && isNumberChar(text[end])) {
                ++end;
            }
            const std::string_view token = text.substr(i, end - i);
            const bool negative = token.front() == '-';
            const std::string_view literal = negative ? token.substr(1) : token;
            const bool integerForm = literal.find_first_of(".eE") == std::string_view::npos;
            bool replace = false;
            bool large = false;
            if (integerForm) {
                std::int64_t asSigned = 0;
                std::uint64_t asUnsigned = 0;
                const auto s = std::from_chars(token.data(), token.data() + token.size(), asSigned);
                const auto u =
                    std::from_chars(token.data(), token.data() + token.size(), asUnsigned);
                // An integer is replaced only if neither 64-bit type holds it: 9223372036854775808
                // fails as signed but fits unsigned and stays, while 18446744073709551616 fits
                // neither. The sign is asked separately because from_chars rejects a minus for an
                // unsigned type with another error than out of range.
                replace = s.ec == std::errc::result_out_of_range &&
                          (negative || u.ec == std::errc::result_out_of_range);
                large = true;
            } else {
                double value = 0;
                const auto r = std::from_chars(token.data(), token.data() + token.size(), value);
                if (r.ec == std::errc::result_out_of_range) {
                    replace = true;
                    large = tooLarge(literal);
                }
            }
            if (replace) {
                // The replacement is written as a double, which the parser accepts; the integer
                // conversions later clamp it to their own limits.
                out.append(large ? (negative ? "-1.7976931348623157e308" : "1.7976931348623157e308")
                                 : "0");
            } else {
                out.append(token);
            }
            i = end;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace

namespace lenient {

// Takes the whole text or nothing: " +1.5 " gives 1.5 and "12abc" gives no value. The sign is
// removed by hand because from_chars does not accept a leading plus.
std::optional<double> parseDecimal(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit or the decimal point first: the parser below would also take "inf", "infinity"
    // and "nan" in any case, which are no decimal numbers.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto r =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Checked before the range error, since from_chars moves ptr past the full number even when it
    // is out of range; trailing characters are thus refused in both cases.
    if (r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // A number that is too large becomes infinity instead of no value, so the callers clamp it
        // to their maximum: "1e999" read as an int gives 2147483647, not 0.
        value = tooLarge(text) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (r.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Digits only, so "12.5" and "1e3" give no value. Working on integers keeps every digit, where a
// double would round beyond 2^53.
std::optional<std::int64_t> parseDecimalInteger(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    std::uint64_t magnitude = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    // The negative side reaches one further than the positive: a magnitude of 9223372036854775808
    // is in range with a minus and clamped without one.
    if (r.ec == std::errc::result_out_of_range || magnitude > kMaxPositive + (negative ? 1 : 0)) {
        return negative ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
    }
    if (negative) {
        // A magnitude of 2^63 has no positive int64 form that could be negated, so the minimum is
        // returned directly.
        return magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

// Drops the fraction towards zero, so -2.9 gives -2. The limits are tested before the cast because
// casting a double outside the int range is undefined; infinities end up at the limits too.
std::int32_t truncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    if (t >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (t <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(t);
}

std::int64_t truncateToLong(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    // 2^63 is the first double beyond the range; -2^63 is still inside it.
    if (t >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (t <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(t);
}

// Clamps to the largest finite float, since casting a double beyond the float range is undefined.
// Values too close to zero are left to the cast.
float narrowToFloat(double value) {
    if (std::isnan(value)) {
        return 0.0f;
    }
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value >= kMax) {
        return std::numeric_limits<float>::max();
    }
    if (value <= -kMax) {
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

}  // namespace lenient

// present_ is tested before element_ in each of these checks, because a default-made JsonValue has
// no element behind it.
bool JsonValue::isObject() const {
    return present_ && element_.is_object();
}
bool JsonValue::isArray() const {
    return present_ && element_.is_array();
}
bool JsonValue::isString() const {
    return present_ && element_.is_string();
}

// Looks a key up with a cursor kept in lookup_, which even this const method updates, so one
// JsonValue must not be searched from two threads at once. The hint stands behind the member found
// last, which makes reading keys in the order they were sent cost one comparison each. On false,
// value is left untouched.
bool JsonValue::findElsewhere(std::string_view key, simdjson::dom::element& value) const {
    if (!lookup_) {
        simdjson::dom::object object;
        if (!present_ || element_.get_object().get(object) != simdjson::SUCCESS) {
            return false;
        }
        const auto first = object.begin();
        const auto last = object.end();
        lookup_.emplace(KeyLookup{first, last, first, 0, false});
    }
    KeyLookup& at = *lookup_;
    // Read in the server's order: the key follows the one found last.
    if (at.hint != at.end && keyIs(at.hint, key)) {
        value = at.hint.value();
        ++at.hint;
        // Gathers the class of each key the hint passes, so that an object read in order to its
        // end needs no separate pass.
        at.keyClasses |= keyClass(key.data(), key.size());
        return true;
    }
    // Before classification the hint moves only by hits from the first member on, so a hint at the
    // end has passed every key and keyClasses is complete. An empty object is settled here as
    // well.
    at.classified = at.classified || at.hint == at.end;
    if (!at.classified) {
        // The first key not found where expected: one pass over the object works out its key
        // classes and finds the key on the way.
        bool found = false;
        auto match = at.end;
        // Goes on after the match, because the classes must cover every key before they can rule
        // one out. The first of duplicate keys is kept.
        for (auto it = at.begin; it != at.end; ++it) {
            at.keyClasses |= keyClass(it.key_c_str(), it.key_length());
            if (!found && keyIs(it, key)) {
                found = true;
                match = it;
            }
        }
        at.classified = true;
        if (!found) {
            return false;
        }
        value = match.value();
        ++match;
        at.hint = match;
        return true;
    }
    // A missing class bit proves that the key is absent and saves the scan; a bit that is set
    // proves nothing, so the keys are still compared.
    if ((at.keyClasses & keyClass(key.data(), key.size())) == 0) {
        return false;
    }
    // Once round the object, from the hint on.
    auto it = at.hint;
    // Ends on returning to the hint, or on reaching the end a second time when the hint was itself
    // the end. With members a, b, c and the hint behind c, asking for a wraps to the start, finds
    // it and leaves the hint at b. Of duplicate keys, the first one met from the hint on is
    // returned.
    for (bool wrapped = false;;) {
        if (it == at.end) {
            if (wrapped) {
                return false;
            }
            wrapped = true;
            it = at.begin;
        }
        if (wrapped && it == at.hint) {
            return false;
        }
        if (keyIs(it, key)) {
            value = it.value();
            ++it;
            at.hint = it;
            return true;
        }
        ++it;
    }
}

// Signed 64-bit values are not among the cases and would give 0, so they have to be handled before
// this is called. value_unsafe skips the error check, which the matching case label makes
// needless.
std::int32_t JsonValue::intOfOther(const simdjson::dom::element& value) {
    switch (value.type()) {
        case simdjson::dom::element_type::UINT64:
            return lenient::truncateToInt(static_cast<double>(value.get_uint64().value_unsafe()));
        case simdjson::dom::element_type::DOUBLE:
            return lenient::truncateToInt(value.get_double().value_unsafe());
        case simdjson::dom::element_type::STRING:
            return lenient::truncateToInt(
                lenient::parseDecimal(value.get_string().value_unsafe()).value_or(0.0));
        default:
            return 0;
    }
}

// Returns false for what is no number. number is then 0 for an unreadable string but unwritten for
// other types, so callers must not rely on it.
bool JsonValue::numberOf(const simdjson::dom::element& value, double& number) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            number = static_cast<double>(value.get_int64().value_unsafe());
            return true;
        case simdjson::dom::element_type::UINT64:
            number = static_cast<double>(value.get_uint64().value_unsafe());
            return true;
        case simdjson::dom::element_type::DOUBLE:
            number = value.get_double().value_unsafe();
            return true;
        case simdjson::dom::element_type::STRING: {
            const std::optional<double> parsed =
                lenient::parseDecimal(value.get_string().value_unsafe());
            number = parsed.value_or(0.0);
            return parsed.has_value();
        }
        default:
            return false;
    }
}

std::int32_t JsonValue::asInt() const {
    return present_ ? intOf(element_) : 0;
}

// Going through asDouble removes NaN and infinity first; 1e300 then becomes the largest float.
float JsonValue::asFloat() const {
    return lenient::narrowToFloat(asDouble());
}

double JsonValue::asDouble() const {
    double value = 0.0;
    if (!present_ || !numberOf(element_, value)) {
        value = 0.0;
    }
    if (std::isnan(value)) {
        return 0.0;
    }
    // A string such as "1e999" arrives here as infinity and leaves as the largest finite double.
    if (std::isinf(value)) {
        return value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    }
    return value;
}

// Integers are returned without passing through a double, which would turn 9007199254740993 into
// 9007199254740992. A string must be a plain integer here: "12.5" gives 0, while asInt reads it as
// 12.
std::int64_t JsonValue::asLong() const {
    if (!present_) {
        return 0;
    }
    switch (element_.type()) {
        case simdjson::dom::element_type::INT64:
            return element_.get_int64().value_unsafe();
        case simdjson::dom::element_type::UINT64: {
            const std::uint64_t value = element_.get_uint64().value_unsafe();
            return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(value);
        }
        case simdjson::dom::element_type::DOUBLE:
            return lenient::truncateToLong(element_.get_double().value_unsafe());
        case simdjson::dom::element_type::STRING:
            return lenient::parseDecimalInteger(element_.get_string().value_unsafe()).value_or(0);
        default:
            return 0;
    }
}

std::uint64_t JsonValue::asTime() const {
    // simdjson uses UINT64 for integers above the signed maximum. They are returned whole here, as
    // asLong would clamp them.
    if (present_ && element_.type() == simdjson::dom::element_type::UINT64) {
        return element_.get_uint64().value_unsafe();
    }
    const std::int64_t value = asLong();
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

// Numbers become text, so an id sent as 42 reads as "42". Booleans, null, arrays and objects give
// no value, the same as an absent one.
std::optional<std::string> JsonValue::asString() const {
    if (!present_) {
        return std::nullopt;
    }
    switch (element_.type()) {
        case simdjson::dom::element_type::STRING:
            // Made in place: a short string moved into the optional is copied once more.
            return std::optional<std::string>(std::in_place, element_.get_string().value_unsafe());
        case simdjson::dom::element_type::INT64:
            return std::to_string(element_.get_int64().value_unsafe());
        case simdjson::dom::element_type::UINT64:
            return std::to_string(element_.get_uint64().value_unsafe());
        case simdjson::dom::element_type::DOUBLE: {
            // The shortest form that reads back to the same double takes at most 24 characters, so
            // the buffer suffices. to_chars writes no terminating zero; r.ptr marks the end.
            char buffer[32];
            const auto r =
                std::to_chars(buffer, buffer + sizeof buffer, element_.get_double().value_unsafe());
            return std::string(buffer, r.ptr);
        }
        default:
            return std::nullopt;
    }
}

// Anything but an array results in no call. The JsonValue passed is a temporary, so fn must copy
// what it wants to keep and not hold the reference.
void JsonValue::forEachElement(const std::function<void(const JsonValue&)>& fn) const {
    if (!isArray()) {
        return;
    }
    simdjson::dom::array array;
    if (element_.get_array().get(array) != simdjson::SUCCESS) {
        return;
    }
    for (const simdjson::dom::element element : array) {
        fn(JsonValue(element));
    }
}

// Visits members in document order and reports duplicate keys each time they occur.
void JsonValue::forEachMember(
    const std::function<void(std::string_view, const JsonValue&)>& fn) const {
    if (!isObject()) {
        return;
    }
    simdjson::dom::object object;
    if (element_.get_object().get(object) != simdjson::SUCCESS) {
        return;
    }
    for (const auto field : object) {
        fn(field.key, JsonValue(field.value));
    }
}

// Elements that cannot be read as a number are kept as 0 rather than dropped, so positions match
// the array: [1, "2", null] gives 1, 2, 0.
std::vector<std::int32_t> JsonValue::readIntList(std::string_view key) const {
    std::vector<std::int32_t> list;
    child(key).forEachElement(
        [&list](const JsonValue& element) { list.push_back(element.asInt()); });
    return list;
}

bool JsonDocument::parse(std::string_view text, std::string* error) {
    // The parser reads beyond the end of the text, so the copy needs kPadding bytes of spare
    // capacity; reserving before the assignment provides them.
    padded_.reserve(text.size() + kPadding);
    padded_.assign(text);
    return parsePadded(padded_, error);
}

// The caller must own kPadding readable bytes behind text, because the false argument tells the
// parser not to make a padded copy itself.
bool JsonDocument::parsePadded(std::string_view text, std::string* error) {
    // Cleared first, since parsing again invalidates the old elements; after a failure the root is
    // an absent value rather than a stale one.
    root_ = JsonValue();
    simdjson::dom::element root;
    simdjson::error_code code = parser_.parse(text.data(), text.size(), false).get(root);
    // The parser checks the UTF-8 of the whole text before it reads any value, so a text it
    // turns down for either reason is mended here and parsed again: invalid sequences first,
    // then the number literals of the mended text.
    if (code == simdjson::UTF8_ERROR || code == simdjson::NUMBER_ERROR) {
        std::string mended;
        std::string_view source = text;
        if (code == simdjson::UTF8_ERROR) {
            mended = repairUtf8(text);
            source = mended;
            code = parseCopy(source, root);
        }
        // Asked again rather than as an alternative: a text mended for UTF-8 may now fail on a
        // number the first attempt never reached.
        if (code == simdjson::NUMBER_ERROR) {
            // Built in a string of its own because source may be a view of padded_, which
            // parseCopy overwrites.
            std::string saturated = saturateNumberLiterals(source);
            code = parseCopy(saturated, root);
        }
    }
    // error is written on failure only and may be null.
    if (code != simdjson::SUCCESS) {
        if (error != nullptr) {
            *error = simdjson::error_message(code);
        }
        return false;
    }
    root_ = JsonValue(root);
    return true;
}

// Keeps the mended text in padded_, so the caller's local strings may go once it returns. source
// must not point into padded_.
simdjson::error_code JsonDocument::parseCopy(std::string_view source,
                                             simdjson::dom::element& root) {
    padded_.reserve(source.size() + kPadding);
    padded_.assign(source);
    return parser_.parse(padded_.data(), padded_.size(), false).get(root);
}

// Valid sequences are copied unchanged and each invalid one becomes the replacement character. One
// bad byte grows to three, so "a", a bad byte and "b" make five bytes; the 8 spare bytes only save
// reallocations.
std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = Utf8SequenceAt(text, i);
        if (sequence.length != 0) {
            out.append(text.substr(i, sequence.length));
            i += sequence.length;
        } else {
            out.append("\xEF\xBF\xBD");
            // A maximal invalid prefix counts as one replaced character.
            i += sequence.invalidLength;
        }
    }
    return out;
}

}  // namespace KorvelinGameComm
