/*
 * Builds JSON text by appending to a string, and reduces finished UTF-8 text to ASCII. Each field
 * method of JsonObjectText writes its key through Key, which also places the comma, then appends
 * the value and returns the writer for chaining. Finish closes the object, so it comes last and
 * only once.
 */
#include "net/requests/json_text.h"

#include <charconv>

#include "net/wire/utf8.h"

namespace KorvelinGameComm {

namespace {

void AppendDecimal(std::string& out, auto value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room here and its error code is not checked.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void AppendJsonText(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character in the test against 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string ToAsciiText(std::string_view utf8) {
    std::string ascii;
    ascii.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            ascii += utf8[at];
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceAt(utf8, at).length;
        if (length == 0) {
            ascii += '?';  // a byte of no well-formed character
            ++at;
            continue;
        }
        // Four-byte sequences are the characters beyond U+FFFF: two UTF-16 code units.
        ascii.append(length == 4 ? 2 : 1, '?');
        // Steps over the whole sequence, so the two bytes C3 A9 give one "?" and not two.
        at += length;
    }
    return ascii;
}

JsonObjectText& JsonObjectText::Int(std::string_view key, std::int64_t value) {
    Key(key);
    AppendDecimal(m_text, value);
    return *this;
}

JsonObjectText& JsonObjectText::UInt(std::string_view key, std::uint64_t value) {
    Key(key);
    AppendDecimal(m_text, value);
    return *this;
}

JsonObjectText& JsonObjectText::QuotedInt(std::string_view key, std::int64_t value) {
    Key(key);
    m_text += '"';
    AppendDecimal(m_text, value);
    m_text += '"';
    return *this;
}

JsonObjectText& JsonObjectText::Bool(std::string_view key, bool value) {
    Key(key);
    m_text += value ? '1' : '0';
    return *this;
}

JsonObjectText& JsonObjectText::Text(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonText(m_text, value);
    return *this;
}

JsonObjectText& JsonObjectText::Object(std::string_view key, std::string_view objectText) {
    Key(key);
    // Goes in unescaped, so it must already be valid JSON, such as a nested record's ToString().
    m_text += objectText;
    return *this;
}

std::string JsonObjectText::Finish() {
    m_text += '}';
    // m_text is a member, so a plain return would copy it.
    return std::move(m_text);
}

void JsonObjectText::Key(std::string_view key) {
    // Size 1 means only the opening brace is there, so the first key gets no comma.
    if (m_text.size() > 1) {
        m_text += ',';
    }
    m_text += '"';
    m_text += key;
    m_text += "\":";
}

}  // namespace KorvelinGameComm
