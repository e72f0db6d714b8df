// Escaping of texts inside requests and the pass that makes the wire text ASCII.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <simdjson.h>

#include "net/requests/json_text.h"
#include "net/requests/request_registry.h"
#include "net/requests/tutorial_requests.h"

namespace KorvelinGameComm {
namespace {

using namespace std::string_literals;

// Input and expected text are std::string, not C strings, so a case can hold a zero byte in the
// middle, as the "embedded NUL" row does with its s suffix.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(RequestJsonText, TextsAreQuotedAndEscapedAsJsonRequires) {
    const std::vector<TextCase> cases = {
        {"empty", "", R"("")"},
        {"plain", "Ann 42", R"("Ann 42")"},
        {"quotation mark", R"(a"b)", R"("a\"b")"},
        {"reverse solidus", R"(a\b)", R"("a\\b")"},
        {"escape-looking text", R"(\")", R"("\\\"")"},
        {"short control forms", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"other control characters", "\x01\x1f", R"("\u0001\u001f")"},
        {"embedded NUL", "a\0b"s, R"("a\u0000b")"},
        {"solidus and DEL stay", "/\x7f", "\"/\x7f\""},
        {"UTF-8 passes through", "Zo\xc3\xab", "\"Zo\xc3\xab\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target starts non-empty, so a function that replaced the text instead of appending
        // to it would fail: for the empty input the result has to be [ followed by two quotation
        // marks.
        std::string out = "[";
        AppendJsonText(out, c.input);
        EXPECT_EQ(out, "[" + c.expected);
    }
}

// A well-formed sequence gives one mark up to U+FFFF and two beyond it, where UTF-16 needs a
// surrogate pair. Ill-formed input gives one mark per byte that belongs to no valid character: the
// bytes f0 9f 98 become three marks, while c3 c3 ab become one for the lone lead byte and one for
// the valid pair.
TEST(RequestJsonText, AsciiPassWritesOneMarkPerUtf16CodeUnit) {
    // Some literals are split because a hex escape takes in every hex digit after it, so the "5"
    // behind \xac needs its own literal. The split before "!" keeps two question marks and the
    // exclamation mark from forming a trigraph.
    const std::vector<TextCase> cases = {
        {"ASCII unchanged", "{\"a\":\"x\x7f\x01\"}", "{\"a\":\"x\x7f\x01\"}"},
        {"two-byte letter", "Zo\xc3\xab", "Zo?"},
        {"smallest two-byte", "\xc2\x80", "?"},
        {"largest two-byte", "\xdf\xbf", "?"},
        {"three-byte sign",
         "\xe2\x82\xac"
         "5",
         "?5"},
        {"last of the basic plane", "\xef\xbf\xbf", "?"},
        {"emoji beyond the basic plane", "a\xf0\x9f\x98\x80z", "a??z"},
        {"first beyond the basic plane", "\xf0\x90\x80\x80", "??"},
        {"last code point", "\xf4\x8f\xbf\xbf", "??"},
        {"mixed", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x8c\x9e!",
         "?t? ??"
         "!"},
        {"invalid byte", "\xff", "?"},
        {"stray continuation",
         "a\x80"
         "b",
         "a?b"},
        {"cut-short three-byte", "\xe2\x82", "??"},
        {"cut-short three-byte before ASCII",
         "\xe2\x82"
         "A",
         "??A"},
        {"cut-short four-byte", "\xf0\x9f\x98", "???"},
        {"overlong two-byte", "\xc0\xaf", "??"},
        {"overlong two-byte C1", "\xc1\xbf", "??"},
        {"overlong three-byte", "\xe0\x9f\xbf", "???"},
        {"overlong four-byte", "\xf0\x8f\xbf\xbf", "????"},
        {"encoded surrogate", "\xed\xa0\x80", "???"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"five-byte form", "\xf8\x88\x80\x80\x80", "?????"},
        {"lead byte before a valid character", "\xc3\xc3\xab", "??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToAsciiText(c.input), c.expected);
        // Running the pass again changes nothing.
        EXPECT_EQ(ToAsciiText(ToAsciiText(c.input)), c.expected);
    }
}

TEST(RequestJsonText, ObjectWriterSeparatesFieldsAndKeepsTheirOrder) {
    EXPECT_EQ(JsonObjectText().Finish(), "{}");
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 alone does
    // not fit a signed long long. Bool comes out as 1 or 0, QuotedInt as a string, and the text
    // given to Object goes in as JSON without quoting.
    EXPECT_EQ(JsonObjectText()
                  .Text("t", "v")
                  .Int("i", -9223372036854775807LL - 1)
                  .UInt("u", 18446744073709551615ull)
                  .QuotedInt("q", -5)
                  .Bool("b", true)
                  .Bool("f", false)
                  .Object("o", "{\"k\":1}")
                  .Finish(),
              R"({"t":"v","i":-9223372036854775808,"u":18446744073709551615,"q":"-5","b":1,)"
              R"("f":0,"o":{"k":1}})");
}

// Whatever the player types as a nickname, the request stays one JSON object with exactly the
// keys "nickname" and "keepCalm", and the server reads the name back as typed.
TEST(RequestJsonText, HostileNicknamesStayInsideTheirField) {
    // Unescaped, the second name would close the nickname string and add its own keepCalm of 1,
    // and the last would close both objects and open a loginRequest.
    const std::vector<std::string> names = {
        R"(a"b)",       R"(","keepCalm":1,"x":")", R"(\)",
        R"(\")",        "line\nbreak\ttab",        "\x01\x02\x1f",
        "nul\0inside"s, R"(}}{"loginRequest":{)",
    };
    simdjson::dom::parser parser;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        KSetNicknameRequest request;
        request.SetNicknameRequest().Nickname(name);
        const std::string text = request.ToString();

        simdjson::dom::element root;
        ASSERT_EQ(parser.parse(text).get(root), simdjson::SUCCESS) << text;
        simdjson::dom::object rootObject;
        ASSERT_EQ(root.get_object().get(rootObject), simdjson::SUCCESS);
        ASSERT_EQ(rootObject.size(), 1u);
        simdjson::dom::object body;
        ASSERT_EQ(rootObject["setNicknameRequest"].get_object().get(body), simdjson::SUCCESS);
        // Exactly two keys, both looked up below, leave no room for one smuggled in through the
        // name.
        EXPECT_EQ(body.size(), 2u);
        std::string_view nickname;
        ASSERT_EQ(body["nickname"].get_string().get(nickname), simdjson::SUCCESS);
        EXPECT_EQ(nickname, name);
        // Starting at -1 means that the 0 expected below has to come from the parsed text.
        int64_t keepCalm = -1;
        ASSERT_EQ(body["keepCalm"].get_int64().get(keepCalm), simdjson::SUCCESS);
        EXPECT_EQ(keepCalm, 0);
    }
}

TEST(RequestJsonText, WireTextOfARequestIsAscii) {
    KSetNicknameRequest request;
    request.SetNicknameRequest().Nickname("Zo\xc3\xab \xf0\x9f\x98\x80\"\\");
    // The request's own text keeps the name as typed (escaped), ...
    EXPECT_EQ(request.ToString(),
              "{\"setNicknameRequest\":{\"nickname\":\"Zo\xc3\xab \xf0\x9f\x98\x80\\\"\\\\\","
              "\"keepCalm\":0}}");
    // ... the text for the wire has one "?" per UTF-16 code unit.
    const auto wire = RequestRegistry::Instance().Render(request);
    // Render returns an optional, so it is checked before it is dereferenced. The backslashes and
    // quotation marks added by escaping are ASCII already and pass through the marking step
    // unchanged.
    ASSERT_TRUE(wire.has_value());
    EXPECT_EQ(*wire, R"({"setNicknameRequest":{"nickname":"Zo? ??\"\\","keepCalm":0}})");
}

}  // namespace
}  // namespace KorvelinGameComm
