// The library's one UTF-8 decoder, and that its strict and repairing users agree on what is well
// formed.
#include <gtest/gtest.h>

#include <string>

#include "net/messages/json_reader.h"
#include "net/wire/encryption.h"
#include "net/wire/utf8.h"
#include "net/wire/wire_error.h"

namespace {

using KorvelinGameComm::Utf8SequenceAt;

struct SequenceCase {
    const char* name;
    std::string text;
    std::size_t length;       // 0: ill formed
    std::uint32_t codePoint;  // when well formed
    std::size_t invalidLength;
    bool truncated;
};

const SequenceCase kSequences[] = {
    {"Ascii", "A", 1, 0x41, 0, false},
    {"TwoBytes", "\xC3\xA9", 2, 0xE9, 0, false},
    {"ThreeBytes", "\xE2\x82\xAC", 3, 0x20AC, 0, false},
    {"FourBytes", "\xF0\x9F\x98\x80", 4, 0x1F600, 0, false},
    {"LargestCodePoint", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 0, false},
    {"StrayContinuation", "\x80", 0, 0, 1, false},
    {"OverlongTwoBytes", "\xC0\x80", 0, 0, 1, false},
    {"OverlongThreeBytes", "\xE0\x80\x80", 0, 0, 1, false},
    {"Surrogate", "\xED\xA0\x80", 0, 0, 1, false},
    {"BeyondU10FFFF", "\xF4\x90\x80\x80", 0, 0, 1, false},
    {"LeadAboveF4", "\xF5\x80\x80\x80", 0, 0, 1, false},
    {"CutShortAtTheEnd", "\xE2\x82", 0, 0, 2, true},
    {"CutShortByAnAsciiByte", "\xE2\x82!", 0, 0, 2, false},
};

TEST(Utf8, EachSequenceIsWellFormedOrHasItsInvalidPrefix) {
    for (const auto& c : kSequences) {
        SCOPED_TRACE(c.name);
        const auto s = Utf8SequenceAt(c.text, 0);
        EXPECT_EQ(s.length, c.length);
        if (c.length != 0) {
            EXPECT_EQ(s.codePoint, c.codePoint);
        }
        EXPECT_EQ(s.invalidLength, c.invalidLength);
        EXPECT_EQ(s.truncated, c.truncated);

        // Its users agree: the strict one refuses exactly the ill-formed text, the repairing
        // ones keep well-formed text as it is.
        if (c.length != 0) {
            EXPECT_NO_THROW(KorvelinGameComm::Utf8ToUtf16(c.text));
            EXPECT_EQ(KorvelinGameComm::repairUtf8(c.text), c.text);
        } else {
            EXPECT_THROW(KorvelinGameComm::Utf8ToUtf16(c.text), KorvelinGameComm::WireError);
            EXPECT_NE(KorvelinGameComm::repairUtf8(c.text), c.text);
        }
    }
}

}  // namespace
