// Construction jobs: start, abort, speed-up, its gem price, harvest, the production milestone
// and the construction-finished notification.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/messages/town/construction_responses.h"
#include "net/messages/town/town_notifications.h"
#include "tests/net/messages_town_support.h"

namespace {

using namespace town_messages_test;
namespace g = KorvelinGameComm::protocol::messages::generic;
using g::construction::KAbortConstructionResponse;
using g::construction::KStartConstructionResponse;
using g::notification::KConstructionFinishedNotify;

// Each test hands literal JSON text to decodeAs and compares the typed message that comes back,
// member by member. The pointer is asserted non-null first, because everything after it
// dereferences the message. Golden tests use filled-in answers, and the others vary what is
// absent, null or empty. The tests share no state, so they can run in any order. What they pin
// down is how missing data shows: an empty vector, a null pointer, an empty optional or a zero,
// depending on the member.
TEST(TownConstructionMessages, StartConstructionGolden) {
    const auto m = decodeAs<KStartConstructionResponse>(
        R"({"startConstructionResponse":{"result":1,"errorMessage":"not enough resources",)"
        R"("type":0,"uniqueId":"b-0042","echo":"shop-5",)"
        R"("construction":{"startTime":1767050000,"endTime":9007199254740993},)"
        R"("required":{"resources":[{"type":2,"value":350},{"type":3,"value":20}],"gem":37}}})");
    ASSERT_NE(m, nullptr);
    // The number 18 appears nowhere in the JSON, so it must come from the message class that the
    // root key selects. Result is 1 here, yet the remaining fields are still expected to be
    // filled.
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 18),
        F("Result", m->Result, 1),
        F("ErrorMessage", m->ErrorMessage, "not enough resources"),
        F("Type", m->Type, 0),
        F("UniqueId", m->UniqueId, "b-0042"),
        F("Echo", m->Echo, "shop-5"),
        F("Required.Gem", m->Required.Gem, 37),
    });
    EXPECT_EQ(m->Construction.StartTime, 1767050000ULL);
    // 9007199254740993 is 2^53 + 1. A reader that went through a double would give
    // 9007199254740992 and fail here.
    EXPECT_EQ(m->Construction.EndTime, 9007199254740993ULL);  // exact beyond 2^53
    // The size check is fatal because the lines below index both entries. The JSON key "type" ends
    // up in MaterialType, and the order of the array is kept.
    ASSERT_EQ(m->Required.Resources.size(), 2u);
    EXPECT_EQ(m->Required.Resources[0].MaterialType, 2);
    EXPECT_EQ(m->Required.Resources[0].Value, 350);
    EXPECT_EQ(m->Required.Resources[1].MaterialType, 3);
    EXPECT_EQ(m->Required.Resources[1].Value, 20);
}

// Construction and Required are plain members, not pointers, so callers may read them without a
// null check. With both keys missing from the JSON they must still exist, holding zeros and an
// empty list.
TEST(TownConstructionMessages, StartConstructionRecordsAlwaysExist) {
    const auto m = decodeAs<KStartConstructionResponse>(
        R"({"startConstructionResponse":{"result":0,"uniqueId":"","echo":null}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->UniqueId, "");  // present but empty is not null
    // Comparing with std::nullopt succeeds only for an optional without a value, so a null "echo"
    // must not turn into an empty string as the "uniqueId" above does.
    EXPECT_EQ(m->Echo, std::nullopt);
    EXPECT_EQ(m->Construction.StartTime, 0u);
    EXPECT_EQ(m->Construction.EndTime, 0u);
    EXPECT_TRUE(m->Required.Resources.empty());
    EXPECT_EQ(m->Required.Gem, 0);
}

// One array feeds two results. From each entry, "type" and "value" go to Resources in array order,
// while "resourceType", "currentValue" and "maxValue" go to the player amount for that type. The
// first entry therefore gives a refund of 75 of type 2 and also a UserWood of 3175 out of 12000.
TEST(TownConstructionMessages, AbortReadsResourcesTwice) {
    const auto m = decodeAs<KAbortConstructionResponse>(
        R"({"abortConstructionResponse":{"result":0,"errorMessage":"","type":0,)"
        R"("uniqueId":"b-0042","resources":[)"
        R"({"type":2,"value":75,"resourceType":2,"currentValue":3175,"maxValue":12000},)"
        R"({"type":3,"value":10,"resourceType":3,"currentValue":890,"maxValue":6000}]}})");
    ASSERT_NE(m, nullptr);
    // No entry has resourceType 1 or 4, so gold and iron must stay null rather than become records
    // holding zero.
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 19),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Type", m->Type, 0),
        F("UniqueId", m->UniqueId, "b-0042"),
        F("UserGold null", m->UserGold == nullptr, true),
        F("UserIron null", m->UserIron == nullptr, true),
    });
    ASSERT_EQ(m->Resources.size(), 2u);
    EXPECT_EQ(m->Resources[0].MaterialType, 2);
    EXPECT_EQ(m->Resources[0].Value, 75);
    EXPECT_EQ(m->Resources[1].MaterialType, 3);
    EXPECT_EQ(m->Resources[1].Value, 10);
    // The amounts are pointers that may be null, so both are asserted before they are
    // dereferenced.
    ASSERT_NE(m->UserWood, nullptr);
    ASSERT_NE(m->UserStone, nullptr);
    EXPECT_EQ(m->UserWood->CurrentValue, 3175);
    EXPECT_EQ(m->UserWood->MaxValue, 12000);
    EXPECT_EQ(m->UserStone->CurrentValue, 890);
    EXPECT_EQ(m->UserStone->MaxValue, 6000);
}

TEST(TownConstructionMessages, AbortWithRefundOnly) {
    // Entries with only "type" and "value": the refund, and no player amounts at all.
    const auto m = decodeAs<KAbortConstructionResponse>(
        R"({"abortConstructionResponse":{"resources":[{"type":1,"value":50},{"type":4,"value":5}]}})");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Resources.size(), 2u);
    EXPECT_EQ(m->Resources[0].MaterialType, 1);
    EXPECT_EQ(m->Resources[0].Value, 50);
    EXPECT_EQ(m->Resources[1].MaterialType, 4);
    EXPECT_EQ(m->Resources[1].Value, 5);
    // The refund has entries of type 1 and 4, yet gold and iron stay null: "type" must not stand
    // in for a missing "resourceType". Otherwise a refund would be taken for the player's new
    // amount.
    EXPECT_EQ(m->UserGold, nullptr);
    EXPECT_EQ(m->UserWood, nullptr);
    EXPECT_EQ(m->UserStone, nullptr);
    EXPECT_EQ(m->UserIron, nullptr);

    // An empty answer still decodes. Its list is empty, with no separate state for a missing key,
    // while the missing id is an empty optional.
    const auto none = decodeAs<KAbortConstructionResponse>(R"({"abortConstructionResponse":{}})");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->Resources.empty());
    EXPECT_EQ(none->UniqueId, std::nullopt);
}

// Both answers carry an id and a type, but in a different key order, and the gem count adds its
// price and the time of its next change. A non-zero result with its error text must decode as
// fully as a success does.
TEST(TownConstructionMessages, SpeedUpAndGemCountGolden) {
    const auto speedUp = decodeAs<g::construction::KSpeedUpConstructionResponse>(
        R"({"speedUpConstructionResponse":{"result":5,"errorMessage":"not enough gems",)"
        R"("uniqueId":"b-0042","type":2}})");
    ASSERT_NE(speedUp, nullptr);
    expectFields({
        F("MESSAGETYPE", speedUp->MESSAGETYPE, 20),
        F("Result", speedUp->Result, 5),
        F("ErrorMessage", speedUp->ErrorMessage, "not enough gems"),
        F("UniqueId", speedUp->UniqueId, "b-0042"),
        F("Type", speedUp->Type, 2),
    });

    const auto gems = decodeAs<g::construction::KGetSUGemCountResponse>(
        R"({"getSUGemCountResponse":{"result":0,"errorMessage":"","type":1,"uniqueId":"u-3",)"
        R"("gemCount":23,"nextChangeTime":18446744073709551}})");
    ASSERT_NE(gems, nullptr);
    expectFields({
        F("MESSAGETYPE", gems->MESSAGETYPE, 23),
        F("Result", gems->Result, 0),
        F("ErrorMessage", gems->ErrorMessage, ""),
        F("Type", gems->Type, 1),
        F("UniqueId", gems->UniqueId, "u-3"),
        F("GemCount", gems->GemCount, 23),
    });
    // This value lies above 2^54, where doubles are 4 apart, so the nearest double is
    // 18446744073709552. Only a reader that stays in 64-bit integers passes.
    EXPECT_EQ(gems->NextChangeTime, 18446744073709551ULL);
}

// Three answers are decoded in turn: a harvest from two buildings, a failed harvest without a
// building list, and a milestone for a single building.
TEST(TownConstructionMessages, HarvestAndMilestoneGolden) {
    const auto harvest = decodeAs<g::construction::KProductsHarvestResponse>(
        R"({"productsHarvestResponse":{"result":0,"errorMessage":"","buildings":[)"
        R"({"buildingUniqueId":"b-0002","resourceType":1,"value":420},)"
        R"({"buildingUniqueId":"b-0007","resourceType":2,"value":95}]}})");
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->MESSAGETYPE, 24);
    EXPECT_EQ(harvest->Result, 0);
    EXPECT_EQ(harvest->ErrorMessage, "");
    struct Row {
        const char* id;
        std::int32_t type, value;
    };
    const std::vector<Row> rows = {{"b-0002", 1, 420}, {"b-0007", 2, 95}};
    // Equal sizes are required before the loop, since one index runs over both the decoded
    // buildings and the expected rows.
    ASSERT_EQ(harvest->Buildings.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The trace adds the building id to any failure message inside this pass of the loop.
        SCOPED_TRACE(rows[i].id);
        expectFields({
            F("BuildingUniqueId", harvest->Buildings[i].BuildingUniqueId, rows[i].id),
            F("ResourceType", harvest->Buildings[i].ResourceType, rows[i].type),
            F("Value", harvest->Buildings[i].Value, rows[i].value),
        });
    }

    const auto failed = decodeAs<g::construction::KProductsHarvestResponse>(
        R"({"productsHarvestResponse":{"result":3,"errorMessage":"nothing to collect"}})");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->Result, 3);
    EXPECT_EQ(failed->ErrorMessage, "nothing to collect");
    // The failed answer has no "buildings" key at all, and that gives an empty list which callers
    // can loop over without a check.
    EXPECT_TRUE(failed->Buildings.empty());

    const auto milestone = decodeAs<g::notification::KReachedProductsMilestoneNotify>(
        R"({"reachedProductsMilestoneNotify":{"resourceType":2,"value":300,)"
        R"("buildingUniqueId":"b-0007","storageIsFull":1}})");
    ASSERT_NE(milestone, nullptr);
    // "storageIsFull" arrives as the number 1 and must be read as true. The same holds for
    // "maxCountReached" in the finished notification.
    expectFields({
        F("MESSAGETYPE", milestone->MESSAGETYPE, 25),
        F("ResourceType", milestone->ResourceType, 2),
        F("Value", milestone->Value, 300),
        F("BuildingUniqueId", milestone->BuildingUniqueId, "b-0007"),
        F("StorageIsFull", milestone->StorageIsFull, true),
    });
}

// The finished building and the buildings that can now be upgraded have separate ids: b-0001 is
// the message's own UniqueId, while b-0002 and b-0003 come from the nested list.
TEST(TownConstructionMessages, ConstructionFinishedGolden) {
    const auto m = decodeAs<KConstructionFinishedNotify>(
        R"({"constructionFinishedNotify":{"model":4,"level":4,"type":0,"uniqueId":"b-0001",)"
        R"("maxCountReached":1,"upgradeAvailable":[{"uniqueId":"b-0002"},{"uniqueId":"b-0003"}]}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 21),
        F("Model", m->Model, 4),
        F("Level", m->Level, 4),
        F("Type", m->Type, 0),
        F("UniqueId", m->UniqueId, "b-0001"),
        F("MaxCountReached", m->MaxCountReached, true),
    });
    // UpgradeAvailable is an optional list, so it must be known to hold a value before it is
    // dereferenced for its size and entries.
    ASSERT_TRUE(m->UpgradeAvailable.has_value());
    ASSERT_EQ(m->UpgradeAvailable->size(), 2u);
    EXPECT_EQ((*m->UpgradeAvailable)[0].UniqueId, "b-0002");
    EXPECT_EQ((*m->UpgradeAvailable)[1].UniqueId, "b-0003");
}

// The list has three states to keep apart: no list for a missing key or null, an empty list for
// [], and a filled list. Folding the first two into one would lose the difference between "not
// sent" and "none".
TEST(TownConstructionMessages, ConstructionFinishedUpgradeListOnlyWhenPresent) {
    struct Case {
        const char* value;  // of "upgradeAvailable", or nullptr for no key
        bool present;
        // Read only when present is true; the 0 in the first two rows is just a filler.
        std::size_t size;
    };
    const Case cases[] = {{nullptr, false, 0},
                          {"null", false, 0},
                          {"[]", true, 0},
                          {R"([{"uniqueId":"x"}])", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        // The text stops with two objects still open, so that the optional key can be added before
        // "}}" closes them. The "[]" case becomes
        // {"constructionFinishedNotify":{"uniqueId":"b-9","upgradeAvailable":[]}}.
        std::string text = R"({"constructionFinishedNotify":{"uniqueId":"b-9")";
        if (c.value) {
            text += std::string(R"(,"upgradeAvailable":)") + c.value;
        }
        text += "}}";
        const auto m = decodeAs<KConstructionFinishedNotify>(text);
        ASSERT_NE(m, nullptr);
        // Fatal on a mismatch, because the size check below dereferences the optional.
        ASSERT_EQ(m->UpgradeAvailable.has_value(), c.present);
        if (c.present) {
            EXPECT_EQ(m->UpgradeAvailable->size(), c.size);
        }
    }
}

}  // namespace
