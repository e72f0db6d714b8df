#pragma once
// Text helpers for the JSON the client sends. Requests are written by hand into fixed templates
// (no JSON writer): JsonObjectText appends one field per call in the order of the calls, without
// whitespace. Texts are escaped as JSON requires; ToAsciiText is the pass that turns the rendered
// UTF-8 text into the ASCII that goes on the wire.
#include <cstdint>
#include <string>
#include <string_view>

namespace KorvelinGameComm {

// Appends `text` between double quotes: quotation mark, reverse solidus and every control
// character (below 0x20) escaped; \b \f \n \r \t in their short form, the others as \u00XX.
// Bytes from 0x20 up (UTF-8 included) are copied unchanged.
void AppendJsonText(std::string& out, std::string_view text);

// The ASCII form of a UTF-8 text: ASCII bytes stay, every character outside 0 to 127 becomes
// one "?" per UTF-16 code unit it takes (so a character beyond U+FFFF becomes "??"), and every
// byte that is not part of a well-formed UTF-8 sequence becomes one "?". ASCII input comes back
// unchanged, so the pass may run more than once.
std::string ToAsciiText(std::string_view utf8);

// One JSON object written field by field: {"key":value,...}.
class JsonObjectText {
  public:
    JsonObjectText& Int(std::string_view key, std::int64_t value);              // -12
    JsonObjectText& UInt(std::string_view key, std::uint64_t value);            // 12
    JsonObjectText& QuotedInt(std::string_view key, std::int64_t value);        // "12"
    JsonObjectText& Bool(std::string_view key, bool value);                     // 1 or 0
    JsonObjectText& Text(std::string_view key, std::string_view value);         // "escaped"
    JsonObjectText& Object(std::string_view key, std::string_view objectText);  // as given
    // The finished object ({} when no field was written); the writer is spent afterwards.
    std::string Finish();

  private:
    void Key(std::string_view key);
    std::string m_text = "{";
};

}  // namespace KorvelinGameComm
