/*
 * Pins down what the JSON reader returns for values of the wrong type, size or shape, where a
 * default or a limit is expected and not an error. Each test parses a text into a JsonDocument,
 * takes its root and reads keys through it, so the parse must succeed before the reads mean
 * anything. A table runs single values through the scalar readings, and later tests build records
 * and lists from those same readings. The last tests send many lookups through one root, because
 * an earlier lookup must not change the answer of a later one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/shared_records.h"

namespace {

using KorvelinGameComm::JsonDocument;
using KorvelinGameComm::JsonValue;

// Out-of-range readings settle on these limits, so the tests compare with them exactly and not
// within a tolerance.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();
constexpr float kFloatMax = std::numeric_limits<float>::max();

// One value under the key "v", and what every reading makes of it.
struct ReadingCase {
    const char* value;  // JSON text of the value; nullptr: the key is absent
    std::int32_t asInt;
    // Quoted text counts here only when it is a whole number: "-3.5e1" is -35 as an int but 0 as a
    // long, while the unquoted 1.9 is cut to 1.
    std::int64_t asLong;
    // Unsigned, so negative values are expected as 0 and do not wrap round: -7 stays -7 in the two
    // fields above and is 0 here.
    std::uint64_t asTime;
    double asDouble;
    // True exactly where asInt is not 0: 0.4 gives false, -1.9 gives true, and the JSON literal
    // true gives false because it reads as no number.
    bool asBool;
    // No value for an absent key, null, literals and containers. A number comes back as text, and
    // an empty string stays distinct from no string.
    std::optional<std::string> asString;
};

// Quoting changes the outcome of some rows. Unquoted 1e400 saturates in the long and time columns,
// but quoted it is 0 there, since those readings take only whole-number text. An unquoted whole
// number too big for 64 bits is expected as the largest double, while the quoted one of 23 nines
// keeps its 1e23.
const ReadingCase kCases[] = {
    // absent and null
    {nullptr, 0, 0, 0, 0.0, false, std::nullopt},
    {"null", 0, 0, 0, 0.0, false, std::nullopt},
    // plain numbers
    {"0", 0, 0, 0, 0.0, false, "0"},
    {"12", 12, 12, 12, 12.0, true, "12"},
    {"-7", -7, -7, 0, -7.0, true, "-7"},
    {"1.9", 1, 1, 1, 1.9, true, "1.9"},
    {"-1.9", -1, -1, 0, -1.9, true, "-1.9"},
    {"0.4", 0, 0, 0, 0.4, false, "0.4"},
    // numbers written as strings
    {"\"12\"", 12, 12, 12, 12.0, true, "12"},
    {"\" +12 \"", 12, 12, 12, 12.0, true, " +12 "},
    {"\"-3.5e1\"", -35, 0, 0, -35.0, true, "-3.5e1"},
    {"\"2\"", 2, 2, 2, 2.0, true, "2"},
    {"\"abc\"", 0, 0, 0, 0.0, false, "abc"},
    {"\"\"", 0, 0, 0, 0.0, false, ""},
    {"\"1,5\"", 0, 0, 0, 0.0, false, "1,5"},
    {"\"--1\"", 0, 0, 0, 0.0, false, "--1"},
    // literals and containers read as no number
    {"true", 0, 0, 0, 0.0, false, std::nullopt},
    {"false", 0, 0, 0, 0.0, false, std::nullopt},
    {"{}", 0, 0, 0, 0.0, false, std::nullopt},
    {"[1]", 0, 0, 0, 0.0, false, std::nullopt},
    // exact 64-bit longs and times
    {"9007199254740993", kIntMax, 9007199254740993LL, 9007199254740993ULL, 9007199254740992.0, true,
     "9007199254740993"},
    {"\"9007199254740993\"", kIntMax, 9007199254740993LL, 9007199254740993ULL, 9007199254740992.0,
     true, "9007199254740993"},
    {"18446744073709551615", kIntMax, kLongMax, 18446744073709551615ULL, 18446744073709551615.0,
     true, "18446744073709551615"},
    {"-9223372036854775808", kIntMin, kLongMin, 0, -9223372036854775808.0, true,
     "-9223372036854775808"},
    // out of range: saturates, never fails the message
    {"3000000000", kIntMax, 3000000000LL, 3000000000ULL, 3e9, true, "3000000000"},
    {"-3000000000.5", kIntMin, -3000000000LL, 0, -3000000000.5, true, "-3000000000.5"},
    {"123456789012345678901234567890", kIntMax, kLongMax, static_cast<std::uint64_t>(kLongMax),
     std::numeric_limits<double>::max(), true, "1.7976931348623157e+308"},
    {"-123456789012345678901234567890", kIntMin, kLongMin, 0, -std::numeric_limits<double>::max(),
     true, "-1.7976931348623157e+308"},
    {"1e400", kIntMax, kLongMax, static_cast<std::uint64_t>(kLongMax),
     std::numeric_limits<double>::max(), true, "1.7976931348623157e+308"},
    {"\"1e400\"", kIntMax, 0, 0, std::numeric_limits<double>::max(), true, "1e400"},
    {"\"99999999999999999999999\"", kIntMax, kLongMax, static_cast<std::uint64_t>(kLongMax), 1e23,
     true, "99999999999999999999999"},
    // infinities and NaN written as text are no decimal numbers: 0, in any case and with a sign
    {"\"NaN\"", 0, 0, 0, 0.0, false, "NaN"},
    {"\"nan\"", 0, 0, 0, 0.0, false, "nan"},
    {"\"-nan\"", 0, 0, 0, 0.0, false, "-nan"},
    {"\"+NAN\"", 0, 0, 0, 0.0, false, "+NAN"},
    {"\"nan(1)\"", 0, 0, 0, 0.0, false, "nan(1)"},
    {"\"inf\"", 0, 0, 0, 0.0, false, "inf"},
    {"\"INF\"", 0, 0, 0, 0.0, false, "INF"},
    {"\"+inf\"", 0, 0, 0, 0.0, false, "+inf"},
    {"\" -Inf \"", 0, 0, 0, 0.0, false, " -Inf "},
    {"\"infinity\"", 0, 0, 0, 0.0, false, "infinity"},
    {"\"-Infinity\"", 0, 0, 0, 0.0, false, "-Infinity"},
    {"\"+INFINITY\"", 0, 0, 0, 0.0, false, "+INFINITY"},
    // while a decimal point on either side of the digits still reads as a number
    {"\".5\"", 0, 0, 0, 0.5, false, ".5"},
    {"\"-.5e1\"", -5, 0, 0, -5.0, true, "-.5e1"},
    {"\"5.\"", 5, 0, 0, 5.0, true, "5."},
    {"\".\"", 0, 0, 0, 0.0, false, "."},
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a failed
// row. The null check is needed because streaming a null char pointer is undefined.
void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << (c.value ? c.value : "<absent>");
}

// The instantiation puts its prefix before this name, so the table runs as the suite
// Table/ReadingRules. That keeps it apart from the plain TEST cases named ReadingRules, which use
// another fixture class; one suite may not mix two.
class ReadingRules : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingRules, EveryReadingOfOneValue) {
    const ReadingCase& c = GetParam();
    // The absent case still gets an object with a different key in it, so the lookup itself has to
    // miss and does not merely meet an empty object.
    const std::string text =
        c.value == nullptr ? std::string("{\"other\":1}") : std::string("{\"v\":") + c.value + "}";
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.parse(text, &error)) << text << ": " << error;
    const JsonValue root = doc.root();

    EXPECT_EQ(root.readInt("v"), c.asInt) << text;
    EXPECT_EQ(root.readLong("v"), c.asLong) << text;
    EXPECT_EQ(root.readTime("v"), c.asTime) << text;
    EXPECT_EQ(root.readString("v"), c.asString) << text;
    EXPECT_DOUBLE_EQ(root.readDouble("v"), c.asDouble) << text;
    EXPECT_EQ(root.readBool("v"), c.asBool) << text;
    const float f = root.readFloat("v");
    // The expectation follows the double. 1e23 is still within float range and is compared after
    // narrowing, whereas the rows that saturate at the largest double must stop at the largest
    // float and not become infinite. Dropping the sign lets one check serve both ends.
    if (std::fabs(c.asDouble) <= kFloatMax) {
        EXPECT_FLOAT_EQ(f, static_cast<float>(c.asDouble)) << text;
    } else {
        EXPECT_EQ(std::fabs(f), kFloatMax) << text;
    }
    // Absent and empty text fall together in this reading; readString above is the one that tells
    // them apart.
    EXPECT_EQ(root.readStringOrEmpty("v"), c.asString.value_or("")) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadingRules, ::testing::ValuesIn(kCases));

// 1e300 is a valid double but far beyond a float, so it must stop at the limit with its sign kept.
// The quoted 6.5 shows that text takes the same route.
TEST(ReadingRules, FloatNarrowingSaturatesAtTheLargestFinite) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"a":1e300,"b":-1e300,"c":2.5,"d":"6.5"})"));
    EXPECT_EQ(doc.root().readFloat("a"), kFloatMax);
    EXPECT_EQ(doc.root().readFloat("b"), -kFloatMax);
    EXPECT_EQ(doc.root().readFloat("c"), 2.5f);
    EXPECT_EQ(doc.root().readFloat("d"), 6.5f);
}

TEST(ReadingRules, KeysMatchExactlyCaseIncluded) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"Result":5,"result ":6,"uniqueId":"x"})"));
    // Neither "Result" nor "result " with its trailing space may stand in for "result", so the
    // read falls back to 0.
    EXPECT_EQ(doc.root().readInt("result"), 0);
    EXPECT_FALSE(doc.root().readString("uniqueID").has_value());
    EXPECT_EQ(doc.root().readString("uniqueId"), "x");
}

// A minimal record: the list and record readings need only a constructor from a JsonValue. It must
// also cope with an absent value, where Id becomes 0 and Name stays without a value.
struct Item {
    explicit Item(const JsonValue& json) : Id(json.readInt("id")), Name(json.readString("name")) {}
    std::int32_t Id;
    std::optional<std::string> Name;
};

TEST(ReadingRules, RecordsAndListsRequiredAndOptional) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"one":{"id":"4","name":7},"many":[{"id":1},{"id":2.9},{}],
                             "nums":[1,"2",true,3.7,null],"notList":{"id":1},"nullList":null,
                             "notRecord":5,"empty":[]})"));
    const JsonValue root = doc.root();

    const Item one = root.readRecord<Item>("one");
    // The fields convert as they do in the table: the text "4" becomes the number 4, and the
    // number 7 becomes the text "7".
    EXPECT_EQ(one.Id, 4);
    EXPECT_EQ(one.Name, "7");
    const Item missing = root.readRecord<Item>("absent");  // built from absent values
    EXPECT_EQ(missing.Id, 0);
    EXPECT_FALSE(missing.Name.has_value());
    // A value that is no object gives the same record as an absent key, so the caller gets
    // defaults and no failure.
    const Item wrongShape = root.readRecord<Item>("notRecord");
    EXPECT_EQ(wrongShape.Id, 0);

    // Unlike readRecord, this reading shows absence as a null pointer, which a record full of
    // defaults could not express.
    ASSERT_NE(root.readOptionalRecord<Item>("one"), nullptr);
    EXPECT_EQ(root.readOptionalRecord<Item>("absent"), nullptr);

    const auto many = root.readList<Item>("many");
    ASSERT_EQ(many.size(), 3u);
    EXPECT_EQ(many[0].Id, 1);
    EXPECT_EQ(many[1].Id, 2);
    // The empty object still counts as an element, so the list keeps its length of three and the
    // entry holds defaults.
    EXPECT_EQ(many[2].Id, 0);
    EXPECT_TRUE(root.readList<Item>("absent").empty());
    // A single object is not taken as a list of one.
    EXPECT_TRUE(root.readList<Item>("notList").empty());

    // Entries that are no numbers become 0 and are not dropped, so the positions hold: true and
    // null give the zeros at indexes 2 and 4, and 3.7 is cut to 3.
    EXPECT_EQ(root.readIntList("nums"), (std::vector<std::int32_t>{1, 2, 0, 3, 0}));
    EXPECT_TRUE(root.readIntList("absent").empty());

    // Three outcomes have to stay apart for a caller: absent or null gives no list, while [] gives
    // a list that is there but empty.
    EXPECT_FALSE(root.readOptionalList<Item>("absent").has_value());
    EXPECT_FALSE(root.readOptionalList<Item>("nullList").has_value());
    ASSERT_TRUE(root.readOptionalList<Item>("empty").has_value());
    EXPECT_TRUE(root.readOptionalList<Item>("empty")->empty());
    ASSERT_TRUE(root.readOptionalList<Item>("many").has_value());
    EXPECT_EQ(root.readOptionalList<Item>("many")->size(), 3u);
}

TEST(ReadingRules, InvalidUtf8IsReadAsReplacementCharacters) {
    JsonDocument doc;
    // The literal is split after \xff because a hex escape takes every hex digit that follows, and
    // b is one. The \xc3 starts a two-byte character that never comes, so its repair must not
    // swallow the closing quote.
    std::string text =
        "{\"name\":\"a\xff"
        "b\xc3\"}";
    ASSERT_TRUE(doc.parse(text));
    EXPECT_EQ(doc.root().readString("name"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // Valid multi-byte text comes through untouched.
    ASSERT_TRUE(doc.parse("{\"name\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}"));
    EXPECT_EQ(doc.root().readString("name"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(ReadingRules, RepairUtf8RejectsOverlongsSurrogatesAndTruncation) {
    using KorvelinGameComm::repairUtf8;
    const std::string r = "\xEF\xBF\xBD";
    // \xC0 can never start a character, so it and the byte after it are replaced one by one.
    EXPECT_EQ(repairUtf8("\xC0\xAF"), r + r);                  // overlong '/'
    // After \xED a second byte of \xA0 is not allowed, so no part of the sequence holds together
    // and three bytes give three replacements.
    EXPECT_EQ(repairUtf8("\xED\xA0\x80"), r + r + r);          // surrogate half
    // Here both bytes are a correct beginning that merely stops early, so together they give one
    // replacement and not two.
    EXPECT_EQ(repairUtf8("\xE2\x82"), r);                      // truncated three-byte form
    EXPECT_EQ(repairUtf8("\xF4\x90\x80\x80"), r + r + r + r);  // beyond U+10FFFF
    EXPECT_EQ(repairUtf8("ok"), "ok");
}

TEST(ReadingRules, BigNumbersInsideStringsAreLeftAlone) {
    JsonDocument doc;
    // The escaped quote does not end the string, so the long digits after it are still text and
    // must come back unchanged. The same 1e400 outside quotes is a number and saturates.
    ASSERT_TRUE(doc.parse(R"({"s":"1e400 \" 99999999999999999999999","n":1e400})"));
    EXPECT_EQ(doc.root().readString("s"), "1e400 \" 99999999999999999999999");
    EXPECT_EQ(doc.root().readInt("n"), kIntMax);
}

// One document takes all the texts in turn, so a failed parse must leave it usable for the next
// one and with no root present. The error string is new in each round, so a reason cannot be left
// over from the round before.
TEST(ReadingRules, TextThatIsNoJsonIsRefusedWithAReason) {
    JsonDocument doc;
    for (const char* text : {"", "{", "{\"a\":}", "{\"a\":01}", "nope"}) {
        std::string error;
        EXPECT_FALSE(doc.parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FALSE(doc.root().isPresent()) << text;
    }
}

namespace g = KorvelinGameComm::protocol::messages::generic;

TEST(SharedRecords, ReadTheirKeys) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"range":{"from":2.7,"to":6.5},
        "required":{"resources":[{"type":2,"value":"30"},{"type":4,"value":5}],"gem":"9"},
        "construction":{"startTime":1700000000,"endTime":"1700000600"},
        "cost":{"resourceType":3,"value":250}})"));
    const JsonValue root = doc.root();

    const auto range =
        root.readRecord<g::getusermap::KGetUserMapResponseJsonTypes::AttackRange>("range");
    // From is read as a whole number although the field is a float, so 2.7 becomes 2, while To
    // keeps its fraction.
    EXPECT_EQ(range.From, 2.0f);
    EXPECT_EQ(range.To, 6.5f);

    const auto required =
        root.readRecord<g::construction::KStartConstructionResponseJsonTypes::Required>("required");
    ASSERT_EQ(required.Resources.size(), 2u);
    // The key here is "type", whereas the cost record below reads its kind from "resourceType".
    EXPECT_EQ(required.Resources[0].MaterialType, 2);
    EXPECT_EQ(required.Resources[0].Value, 30);
    EXPECT_EQ(required.Resources[1].MaterialType, 4);
    EXPECT_EQ(required.Gem, 9);

    const auto construction =
        root.readRecord<g::construction::KStartConstructionResponseJsonTypes::Construction>(
            "construction");
    EXPECT_EQ(construction.StartTime, 1700000000u);
    // The end time is quoted in the text and the start time is not; both must give plain numbers.
    EXPECT_EQ(construction.EndTime, 1700000600u);

    const auto cost =
        root.readRecord<g::getdatabase::KGetBuildingInfoByIdResponseJsonTypes::Cost>("cost");
    EXPECT_EQ(cost.ResourceType, 3);
    EXPECT_EQ(cost.Value, 250);
}

TEST(SharedRecords, ResourceEntriesByType) {
    using g::getusermap::KGetUserMapResponseJsonTypes::ReadUserResources;
    struct Case {
        const char* json;
        bool gold, wood, stone, iron;
    };
    // Type 2 alone fills only the wood entry, and type 5 fills none of the four. A missing or
    // misshapen list leaves them all null, and the quoted "4" counts like the number.
    const Case cases[] = {
        {R"({"resources":[{"resourceType":2,"currentValue":10,"maxValue":20},
                          {"resourceType":5,"currentValue":1,"maxValue":1}]})",
         false, true, false, false},
        {R"({})", false, false, false, false},
        {R"({"resources":"oops"})", false, false, false, false},
        {R"({"resources":[{"resourceType":1},{"resourceType":2},{"resourceType":3},
                          {"resourceType":"4"}]})",
         true, true, true, true},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        ASSERT_TRUE(doc.parse(c.json)) << c.json;
        const auto r = ReadUserResources(doc.root());
        EXPECT_EQ(r.UserGold != nullptr, c.gold) << c.json;
        // Only presence is compared: in the last row the entries carry no amounts and still have
        // to exist.
        EXPECT_EQ(r.UserWood != nullptr, c.wood) << c.json;
        EXPECT_EQ(r.UserStone != nullptr, c.stone) << c.json;
        EXPECT_EQ(r.UserIron != nullptr, c.iron) << c.json;
    }

    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"resources":[{"resourceType":2,"currentValue":10,"maxValue":20},
                                           {"resourceType":2,"currentValue":15,"maxValue":40}]})"));
    const auto r = ReadUserResources(doc.root());
    ASSERT_NE(r.UserWood, nullptr);
    EXPECT_EQ(r.UserWood->CurrentValue, 15);  // a later entry replaces an earlier one
    EXPECT_EQ(r.UserWood->MaxValue, 40);
}

}  // namespace

namespace {

TEST(ReadingRules, KeysAreFoundInAnyOrderAndAbsentOnesStayAbsent) {
    std::string text = "{";
    for (int i = 0; i < 20; ++i) {
        // The comma goes before each pair but the first, giving {"k0":0,"k1":1 and so on, which
        // lets the empty key be appended after the loop with a comma of its own.
        text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += ",\"\":99}";
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(text));
    const JsonValue root = doc.root();
    // Forward, backward, and mixed with 12 and 1 read twice in a row. All three go through the
    // same root, so whatever one order leaves behind meets the next.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {7, 3, 19, 0, 12, 12, 5, 18, 1, 1, 9, 14, 2, 17, 6, 11, 4, 16, 8, 13, 10, 15},
    };
    for (const auto& order : orders) {
        for (const int i : order) {
            EXPECT_EQ(root.readInt("k" + std::to_string(i)), i);
            // Absent keys of similar shapes in between change nothing.
            EXPECT_FALSE(root.has("k" + std::to_string(i + 20)));
            EXPECT_FALSE(root.has("K" + std::to_string(i)));
        }
    }
    EXPECT_EQ(root.readInt(""), 99);
    // "k" begins twenty of the keys but is none of them, so a prefix must not match.
    EXPECT_FALSE(root.has("k"));
}

// Reads that run through the whole object in order learn its keys on the way: what they learn
// must still find keys read again and keep absent keys absent, also those that look alike.
TEST(ReadingRules, ReadsInOrderToTheEndThenAbsentAndRepeatedKeys) {
    struct Case {
        const char* name;
        const char* text;
        // Keys read in turn, each with the value expected (-1: absent).
        std::vector<std::pair<std::string, int>> reads;
    };
    // In the second case "ky1" has the length, first letter and last letter of "kx1", so a lookup
    // that compared only those would wrongly find it.
    const Case cases[] = {
        {"absent after the last, then earlier keys again",
         R"({"a":1,"bb":2,"ccc":3})",
         {{"a", 1}, {"bb", 2}, {"ccc", 3}, {"production", -1}, {"a", 1}, {"ccc", 3}, {"bb", 2}}},
        {"an absent key of the same length, first and last letter as a present one",
         R"({"kx1":1,"id":2})",
         {{"kx1", 1}, {"id", 2}, {"ky1", -1}, {"ix", -1}, {"kx1", 1}}},
        {"a key read twice in order, then absent",
         R"({"id":1,"lvl":2})",
         {{"id", 1}, {"lvl", 2}, {"lvl", 2}, {"upgrade", -1}, {"id", 1}}},
        {"an empty object", R"({})", {{"id", -1}, {"", -1}}},
        {"the empty key", R"({"":5,"x":6})", {{"", 5}, {"x", 6}, {"y", -1}, {"", 5}}},
        {"some keys skipped before the end",
         R"({"a":1,"b":2,"c":3,"d":4})",
         {{"a", 1}, {"d", 4}, {"e", -1}, {"b", 2}, {"c", 3}}},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        ASSERT_TRUE(doc.parse(c.text)) << c.name;
        // One root serves all reads of a case, because the order of the reads is what is tested;
        // each case starts with a new document.
        const JsonValue root = doc.root();
        for (const auto& [key, expected] : c.reads) {
            // Absence is asked with has, since readInt would give 0 for a missing key and could
            // not be told from a stored 0.
            if (expected < 0) {
                EXPECT_FALSE(root.has(key)) << c.name << ": " << key;
            } else {
                EXPECT_EQ(root.readInt(key), expected) << c.name << ": " << key;
            }
        }
    }
}

}  // namespace
