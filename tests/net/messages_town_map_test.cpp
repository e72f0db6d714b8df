// The user map with its buildings, and the resource changes that share its "resources" rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "net/messages/town/change_position_response.h"
#include "net/messages/town/town_notifications.h"
#include "net/messages/town/user_map_response.h"
#include "tests/net/messages_town_support.h"

namespace {

using namespace town_messages_test;
namespace g = KorvelinGameComm::protocol::messages::generic;
using g::getusermap::KGetUserMapResponse;
using g::notification::KUserDataChangedNotify;

// Map answers, user-data changes and position changes are decoded from JSON text and compared with
// expected values. This long sample serves the golden map test, whose expected rows follow its
// buildings by index, so the two must be edited together. The smaller tests each build a short
// text around one rule: optional records, missing data, wide amounts or the resource array. The
// resource cases go through two message types with the same expectations, so a change to the rule
// in one of them alone shows up as a failure.
constexpr const char* kUserMap =
    R"({"getUserMapResponse":{"result":0,"errorMessage":null,"version":17,"startXP":1200,)"
    R"("currentLvl":6,"currentXP":1530,"maxXP":2000,"gem":245,"victoryCup":318,"attackCost":150,)"
    R"("resources":[{"resourceType":1,"currentValue":5200,"maxValue":12000},)"
    R"({"resourceType":2,"currentValue":3100,"maxValue":12000},)"
    R"({"resourceType":3,"currentValue":880,"maxValue":6000},)"
    R"({"resourceType":4,"currentValue":120,"maxValue":3000}],)"
    R"("buildings":[)"
    R"({"id":1,"uniqueID":"b-0001","name":"Town Hall","lvl":4,"tilePosX":18,"tilePosZ":-2,)"
    R"("tileSize":4,"model":4,"upgradeAvailable":1,"upgrade":{"timeLeft":3550.5,"timeTotal":7200}},)"
    R"({"id":5,"uniqueID":"b-0002","name":"Gold Mine","lvl":3,"tilePosX":6,"tilePosZ":10,)"
    R"("tileSize":2,"model":3,"upgradeAvailable":0,)"
    R"("production":{"resourceType":1,"value":9007199254740993,"harvestable":1,"storageIsFull":0}},)"
    R"({"id":12,"uniqueID":"b-0003","name":"Watch Tower","lvl":2,"tilePosX":-8,"tilePosZ":4,)"
    R"("tileSize":3,"model":2,"upgradeAvailable":0,"attackRange":{"from":2.7,"to":6.5}},)"
    R"({"id":20,"uniqueID":"b-0004","name":"Barracks","lvl":1,"tilePosX":0,"tilePosZ":-12,)"
    R"("tileSize":3,"model":1,"upgradeAvailable":0,)"
    R"("attackerUpgrade":{"id":101,"uniqueId":"u-77","type":1,"timeLeft":60,"timeTotal":300},)"
    R"("armyTraining":{"id":102,"uniqueId":"a-9","timeLeft":12.25,"timeTotal":40}}]}})";

// The sample spreads the optional records over its four buildings: the first has an upgrade, the
// second production, the third an attack range and the fourth both research and training. The
// detail checks at the end pick their building by that index.
TEST(TownMapMessages, UserMapGolden) {
    const auto m = decodeAs<KGetUserMapResponse>(kUserMap);
    ASSERT_NE(m, nullptr);
    // "errorMessage" is null in the sample but is expected as an empty string. That differs from
    // strings such as a building's Name, which become an empty optional when they have no value.
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 14),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Version", m->Version, 17),
        F("StartXP", m->StartXP, 1200),
        F("CurrentLvl", m->CurrentLvl, 6),
        F("CurrentXP", m->CurrentXP, 1530),
        F("MaxXP", m->MaxXP, 2000),
        F("Gem", m->Gem, 245),
        F("VictoryCup", m->VictoryCup, 318),
        F("AttackCost", m->AttackCost, 150),
    });
    // The resource types map to the amounts in the order gold 1, wood 2, stone 3, iron 4. All four
    // pointers must be set before the block below reads through them.
    ASSERT_TRUE(m->UserGold && m->UserWood && m->UserStone && m->UserIron);
    expectFields({
        F("UserGold.CurrentValue", m->UserGold->CurrentValue, 5200),
        F("UserGold.MaxValue", m->UserGold->MaxValue, 12000),
        F("UserWood.CurrentValue", m->UserWood->CurrentValue, 3100),
        F("UserWood.MaxValue", m->UserWood->MaxValue, 12000),
        F("UserStone.CurrentValue", m->UserStone->CurrentValue, 880),
        F("UserStone.MaxValue", m->UserStone->MaxValue, 6000),
        F("UserIron.CurrentValue", m->UserIron->CurrentValue, 120),
        F("UserIron.MaxValue", m->UserIron->MaxValue, 3000),
    });

    // One expected building. The last five flags say only whether the matching record exists; the
    // contents of the records are checked after the loop.
    struct Row {
        std::int32_t id;
        const char* uniqueId;
        const char* name;
        std::int32_t lvl, tilePosX, tilePosZ, tileSize, model;
        bool upgradeAvailable;
        bool production, upgrade, attackerUpgrade, armyTraining, attackRange;
    };
    // The order must match the "buildings" array, as rows and buildings are paired by index. The
    // negative positions -2, -8 and -12 make sure that tile coordinates are read as signed.
    const Row rows[] = {
        {1, "b-0001", "Town Hall", 4, 18, -2, 4, 4, true, false, true, false, false, false},
        {5, "b-0002", "Gold Mine", 3, 6, 10, 2, 3, false, true, false, false, false, false},
        {12, "b-0003", "Watch Tower", 2, -8, 4, 3, 2, false, false, false, false, false, true},
        {20, "b-0004", "Barracks", 1, 0, -12, 3, 1, false, false, false, true, true, false},
    };
    ASSERT_EQ(m->Buildings.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        const auto& b = m->Buildings[i];
        // Pointers are turned into booleans so that presence can be checked in the same list as
        // the values. UpgradeAvailable and the Upgrade record are separate things: one is a flag
        // sent as 0 or 1, the other an object with times.
        expectFields({
            F("ID", b.ID, rows[i].id),
            F("UniqueID", b.UniqueID, rows[i].uniqueId),
            F("Name", b.Name, rows[i].name),
            F("Lvl", b.Lvl, rows[i].lvl),
            F("TilePosX", b.TilePosX, rows[i].tilePosX),
            F("TilePosZ", b.TilePosZ, rows[i].tilePosZ),
            F("TileSize", b.TileSize, rows[i].tileSize),
            F("Model", b.Model, rows[i].model),
            F("UpgradeAvailable", b.UpgradeAvailable, rows[i].upgradeAvailable),
            F("Production present", b.Production != nullptr, rows[i].production),
            F("Upgrade present", b.Upgrade != nullptr, rows[i].upgrade),
            F("AttackerUpgrade present", b.AttackerUpgrade != nullptr, rows[i].attackerUpgrade),
            F("ArmyTraining present", b.ArmyTraining != nullptr, rows[i].armyTraining),
            F("AttackRange present", b.AttackRange != nullptr, rows[i].attackRange),
        });
    }

    // The first building is the one with an upgrade running. The fraction in 3550.5 must survive,
    // while 7200 is written as an integer in the JSON and still has to be read as a double.
    const auto& upgrade = *m->Buildings[0].Upgrade;
    EXPECT_DOUBLE_EQ(upgrade.TimeLeft, 3550.5);
    EXPECT_DOUBLE_EQ(upgrade.TimeTotal, 7200.0);

    const auto& production = *m->Buildings[1].Production;
    // decltype on a member gives its declared type, const included, so the build stops if the
    // amount becomes signed, narrower or writable. The run-time check on 2^53 + 1 then shows that
    // the reading is exact too.
    static_assert(std::is_same_v<decltype(production.Value), const std::uint64_t>);
    EXPECT_EQ(production.ResourceType, 1);
    EXPECT_EQ(production.Value, 9007199254740993ULL);  // exact beyond 2^53
    EXPECT_TRUE(production.Harvestable);
    EXPECT_FALSE(production.StorageIsFull);

    // The sample has 2.7 and 6.5. The expected 2.0 shows that the fraction of "from" is cut off,
    // as rounding would give 3, while "to" keeps its half.
    const auto& range = *m->Buildings[2].AttackRange;
    EXPECT_FLOAT_EQ(range.From, 2.0f);  // the inner reach is read as an integer
    EXPECT_FLOAT_EQ(range.To, 6.5f);

    // The fourth building holds two records side by side, each with its own id: 101 for the
    // research and 102 for the training, next to 20 for the building itself. Mixing up any of them
    // would show here.
    const auto& research = *m->Buildings[3].AttackerUpgrade;
    expectFields({
        F("AttackerUpgrade.Id", research.Id, 101),
        F("AttackerUpgrade.UniqueId", research.UniqueId, "u-77"),
        F("AttackerUpgrade.Type", research.Type, 1),
        F("AttackerUpgrade.TimeLeft", research.TimeLeft, 60.0),
        F("AttackerUpgrade.TimeTotal", research.TimeTotal, 300.0),
    });
    const auto& training = *m->Buildings[3].ArmyTraining;
    // Unlike the research record, the training object has no "type" key, so Type falls back to 0.
    // The time 12.25 is exact in binary, so comparing it loses nothing.
    expectFields({
        F("ArmyTraining.Id", training.Id, 102),
        F("ArmyTraining.UniqueId", training.UniqueId, "a-9"),
        F("ArmyTraining.Type", training.Type, 0),  // absent
        F("ArmyTraining.TimeLeft", training.TimeLeft, 12.25),
        F("ArmyTraining.TimeTotal", training.TimeTotal, 40.0),
    });
}

// A key that is null and a key that is missing must give the same result, so code using a building
// needs only one null check for each record.
TEST(TownMapMessages, UserMapBuildingOptionalRecordsAbsentOrNull) {
    // One building lists every optional key as null, one carries none of them, and one spells
    // its id key "uniqueId" (lower-case d) and its tile keys "tileposx"/"tileposz".
    const auto m = decodeAs<KGetUserMapResponse>(
        R"({"getUserMapResponse":{"buildings":[)"
        R"({"id":2,"uniqueID":"b-1","production":null,"upgrade":null,"attackerUpgrade":null,)"
        R"("armyTraining":null,"attackRange":null},)"
        R"({"id":3,"uniqueID":"b-2"},)"
        R"({"id":4,"uniqueId":"b-3","tileposx":5,"tileposz":6,"tilePosX":null}]}})");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Buildings.size(), 3u);
    // The loop covers all three buildings, including the one with misspelt keys, which carries no
    // optional records either. The trace shows the id 2, 3 or 4.
    for (const auto& b : m->Buildings) {
        SCOPED_TRACE(b.ID);
        EXPECT_EQ(b.Production, nullptr);
        EXPECT_EQ(b.Upgrade, nullptr);
        EXPECT_EQ(b.AttackerUpgrade, nullptr);
        EXPECT_EQ(b.ArmyTraining, nullptr);
        EXPECT_EQ(b.AttackRange, nullptr);
    }
    EXPECT_EQ(m->Buildings[0].UniqueID, "b-1");
    // Keys are matched with their exact case. This building spells its id "uniqueId" where the map
    // expects "uniqueID", so its id counts as missing.
    EXPECT_EQ(m->Buildings[2].UniqueID, std::nullopt);
    // "tileposx":5 must not be picked up, and the correctly spelt "tilePosX" is null, which reads
    // as 0. For the other axis only the lower-case key exists, so it is 0 as well.
    EXPECT_EQ(m->Buildings[2].TilePosX, 0);
    EXPECT_EQ(m->Buildings[2].TilePosZ, 0);
    EXPECT_EQ(m->Buildings[2].Name, std::nullopt);
}

// An answer with nothing but a result code must still build a message. Buildings is then an empty
// list and all four amounts are null, so code that reads them has to check the pointers first.
TEST(TownMapMessages, UserMapWithoutData) {
    const auto m = decodeAs<KGetUserMapResponse>(R"({"getUserMapResponse":{"result":3}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Result, 3);
    EXPECT_EQ(m->ErrorMessage, "");
    EXPECT_TRUE(m->Buildings.empty());
    EXPECT_EQ(m->UserGold, nullptr);
    EXPECT_EQ(m->UserWood, nullptr);
    EXPECT_EQ(m->UserStone, nullptr);
    EXPECT_EQ(m->UserIron, nullptr);
}

TEST(TownMapMessages, ProductionValueIsUnsignedLong) {
    struct Case {
        const char* value;
        std::uint64_t expected;
    };
    // 4294967296 is 2^32, which a 32-bit reading would turn into 0. 9223372036854775807 is the
    // largest signed 64-bit number. The quoted digits show that a number sent as text is accepted,
    // and -5 must give 0 instead of wrapping round to 18446744073709551611.
    const Case cases[] = {
        {"0", 0},
        {"4294967296", 4294967296ULL},
        {"9223372036854775807", 9223372036854775807ULL},
        {"\"123456789012\"", 123456789012ULL},
        {"-5", 0},  // no unsigned amount: read as nothing produced
        {"null", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The case value is pasted in as raw JSON, quotes included. For "0" the text is
        // {"getUserMapResponse":{"buildings":[{"production":{"value":0}}]}}.
        const auto m = decodeAs<KGetUserMapResponse>(
            std::string(R"({"getUserMapResponse":{"buildings":[{"production":{"value":)") +
            c.value + "}}]}}");
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->Buildings.size(), 1u);
        // The production object is there in every case, so the record must exist even when its
        // value is null; only the amount falls back to 0.
        ASSERT_NE(m->Buildings[0].Production, nullptr);
        EXPECT_EQ(m->Buildings[0].Production->Value, c.expected);
    }
}

// The user map, the user-data-changed notification and the abort answer fill the four
// resources by the same rule; these cases run through both messages that carry only that.
TEST(TownMapMessages, ResourcesArrayFillsTheFourAmounts) {
    // One "resources" value together with the four amounts that it must lead to in either message.
    struct Case {
        const char* name;
        const char* resources;  // the value of "resources"
        // -1 for a null amount, otherwise the expected current value
        int gold, wood, stone, iron;
    };
    // Type 5 belongs to none of the four amounts and is skipped without harming the wood entry
    // next to it. With two entries of type 3 the last one wins, so stone is 7 and not 1. Types and
    // amounts written as text are read as numbers. The last case leaves out "maxValue" and sends
    // the types as 4, 1, 3, 2, so neither the maximum nor the order may matter.
    const Case cases[] = {
        {"wood and an unknown type",
         R"([{"resourceType":2,"currentValue":10,"maxValue":20},)"
         R"({"resourceType":5,"currentValue":99,"maxValue":99}])",
         -1, 10, -1, -1},
        {"later entry replaces earlier",
         R"([{"resourceType":3,"currentValue":1,"maxValue":9},)"
         R"({"resourceType":3,"currentValue":7,"maxValue":9}])",
         -1, -1, 7, -1},
        {"type written as text", R"([{"resourceType":"4","currentValue":"8","maxValue":9}])", -1,
         -1, -1, 8},
        {"empty array", "[]", -1, -1, -1, -1},
        {"null", "null", -1, -1, -1, -1},
        {"all four in any order",
         R"([{"resourceType":4,"currentValue":4},)"
         R"({"resourceType":1,"currentValue":1},)"
         R"({"resourceType":3,"currentValue":3},)"
         R"({"resourceType":2,"currentValue":2}])",
         1, 2, 3, 4},
    };
    // The parameter is generic, so one lambda serves the amount members of both messages. A
    // negative expectation means the pointer must be null; 0 or more means a record with that
    // current value.
    const auto expectAmount = [](const auto& field, int expected, const char* which) {
        if (expected < 0) {
            EXPECT_EQ(field, nullptr) << which;
        } else {
            // A fatal failure here leaves only the lambda, before the dereference below. The test
            // itself goes on with the next amount, and the label tells which message and resource
            // failed.
            ASSERT_NE(field, nullptr) << which;
            EXPECT_EQ(field->CurrentValue, expected) << which;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both texts hold the same array and differ only in the root key, which selects the
        // message to build.
        const auto map = decodeAs<KGetUserMapResponse>(
            std::string(R"({"getUserMapResponse":{"resources":)") + c.resources + "}}");
        const auto changed = decodeAs<KUserDataChangedNotify>(
            std::string(R"({"userDataChangedNotify":{"resources":)") + c.resources + "}}");
        ASSERT_NE(map, nullptr);
        ASSERT_NE(changed, nullptr);
        expectAmount(map->UserGold, c.gold, "map gold");
        expectAmount(map->UserWood, c.wood, "map wood");
        expectAmount(map->UserStone, c.stone, "map stone");
        expectAmount(map->UserIron, c.iron, "map iron");
        expectAmount(changed->UserGold, c.gold, "changed gold");
        expectAmount(changed->UserWood, c.wood, "changed wood");
        expectAmount(changed->UserStone, c.stone, "changed stone");
        expectAmount(changed->UserIron, c.iron, "changed iron");
    }
}

// A change notification may list just some of the resources. Here only types 2 and 4 are sent, so
// wood and iron are filled, and gold and stone must be null so that they cannot be mistaken for an
// amount of zero.
TEST(TownMapMessages, UserDataChangedGolden) {
    const auto m = decodeAs<KUserDataChangedNotify>(
        R"({"userDataChangedNotify":{"currentLvl":7,"currentXP":2010,"startXP":2000,)"
        R"("maxXP":2800,"gem":240,"victoryCup":330,"attackCost":175,"capUpgradeAvailable":1,)"
        R"("resources":[{"resourceType":2,"currentValue":2900,"maxValue":12000},)"
        R"({"resourceType":4,"currentValue":150,"maxValue":3000}]}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 22),
        F("CurrentLvl", m->CurrentLvl, 7),
        F("CurrentXP", m->CurrentXP, 2010),
        F("StartXP", m->StartXP, 2000),
        F("MaxXP", m->MaxXP, 2800),
        F("Gem", m->Gem, 240),
        F("VictoryCup", m->VictoryCup, 330),
        F("AttackCost", m->AttackCost, 175),
        F("CapUpgradeAvailable", m->CapUpgradeAvailable, true),
        F("UserGold null", m->UserGold == nullptr, true),
        F("UserStone null", m->UserStone == nullptr, true),
    });
    // Both records must exist before their values are read through the pointers in the next block.
    ASSERT_NE(m->UserWood, nullptr);
    ASSERT_NE(m->UserIron, nullptr);
    expectFields({
        F("UserWood.CurrentValue", m->UserWood->CurrentValue, 2900),
        F("UserWood.MaxValue", m->UserWood->MaxValue, 12000),
        F("UserIron.CurrentValue", m->UserIron->CurrentValue, 150),
        F("UserIron.MaxValue", m->UserIron->MaxValue, 3000),
    });
}

// A move is answered with the id of the building concerned. The second answer is a refusal without
// that id.
TEST(TownMapMessages, ChangePositionGolden) {
    const auto m = decodeAs<g::getusermap::KChangePositionResponse>(
        R"({"changePositionResponse":{"result":0,"errorMessage":"","buildingUniqueId":"b-0003"}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 26),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("BuildingUniqueId", m->BuildingUniqueId, "b-0003"),
    });
    const auto failed = decodeAs<g::getusermap::KChangePositionResponse>(
        R"({"changePositionResponse":{"result":4,"errorMessage":"tile taken"}})");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->Result, 4);
    EXPECT_EQ(failed->ErrorMessage, "tile taken");
    // The id of a refused move is an empty optional and not an empty string, so code that looks up
    // the building must check that it has a value.
    EXPECT_EQ(failed->BuildingUniqueId, std::nullopt);
}

}  // namespace
