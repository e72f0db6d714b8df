/*
 * Checks the lookups on building kinds and on the static registry of definitions, above all at and
 * just past their bounds. Building kinds are built directly from small hand-made inputs: sprites
 * registered beforehand, definitions added in level order, and count records parsed from JSON. The
 * registry test fills a database component by hand and puts it in the static `instance`, which the
 * static getters read. Since that pointer outlives a test, it is cleared before and after use. A
 * failed lookup is expected to answer with null, an empty optional or a fixed number, depending on
 * the getter.
 */
#include <gtest/gtest.h>

#include "client/definitions/building_resources.h"
#include "client/definitions/building_type.h"
#include "client/definitions/tb_database.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "net/messages/json_reader.h"

using engine::Engine;
using engine::GameObject;

namespace {

// Builds the records through their JSON constructor, as elements of an array. The parse is checked
// with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<BuildingType::MaxCountRecord> maxCounts(std::string_view json) {
    KorvelinGameComm::JsonDocument doc;
    EXPECT_TRUE(doc.parse(json));
    std::vector<BuildingType::MaxCountRecord> out;
    doc.root().forEachElement([&](const KorvelinGameComm::JsonValue& v) { out.emplace_back(v); });
    return out;
}

// Sets just the required town hall level, the one field that the level lookup is tested on.
std::shared_ptr<BuildingDef> defRequiring(int townHall) {
    auto def = std::make_shared<BuildingDef>();
    def->TownHallLevelRequired = townHall;
    return def;
}

// GoogleTest makes a new fixture for each test, so each one gets its own engine before it
// registers assets or creates objects.
class DefinitionsTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(DefinitionsTest, LevelIconsAreLoadedByIdAndTheArmyCampIconByName) {
    // Sprites are registered before the kind is built, because the constructor looks them up.
    // Level 1 is left out on purpose to make a gap.
    auto lvl0 = engine::Resources::RegisterNamedAsset("Icons/Building/3/lvl0", "sprite");
    auto lvl2 = engine::Resources::RegisterNamedAsset("Icons/Building/3/lvl2", "sprite");
    auto camp = engine::Resources::RegisterNamedAsset("Icons/Building/Camp", "sprite");

    BuildingType mine(3, "Gold Mine", 3, 3, TargetType::Resource, nullptr, "info", "desc");
    // There are ten slots however many sprites exist, so an index equals its level. The gap at 1
    // must not shift level 2 down.
    ASSERT_EQ(mine.Icons.size(), 10u);
    EXPECT_EQ(mine.Icons[0], lvl0);
    EXPECT_EQ(mine.Icons[1], nullptr) << "a missing sprite stays none";
    EXPECT_EQ(mine.Icons[2], lvl2);
    EXPECT_EQ(mine.Icon, lvl0);
    EXPECT_EQ(mine.TileX, 3);
    EXPECT_EQ(mine.Category, TargetType::Resource);
    EXPECT_FALSE(mine.MaxCount.has_value());
    EXPECT_TRUE(mine.Defs.empty());

    // The army camp has no icons per level. Its list stays empty and the single icon comes from
    // the path ending in its name, so code that indexes Icons must allow for this kind.
    BuildingType armyCamp(BuildingType::kArmyCampId, "Camp", 4, 4, TargetType::Building, nullptr,
                          "", "");
    EXPECT_TRUE(armyCamp.Icons.empty());
    EXPECT_EQ(armyCamp.Icon, camp);
}

TEST_F(DefinitionsTest, DefinitionLookupsAtTheirBounds) {
    BuildingType kind(1, "Wall", 1, 1, TargetType::Wall, nullptr, "", "");
    // With no definitions the lookups give null, but the highest level is still reported as 1.
    EXPECT_EQ(kind.GetDefLast(), nullptr);
    EXPECT_EQ(kind.GetDefine(1), nullptr);
    EXPECT_EQ(kind.GetMaxLevelByTownLevel(5), 1) << "no definitions";

    // Levels count from 1 in the order of adding, so level 1 is `a` and level 3 is `c`. Two
    // definitions share a requirement to show that the level is not the same as the town hall
    // level.
    auto a = defRequiring(1), b = defRequiring(1), c = defRequiring(3);
    kind.Add(a);
    kind.Add(b);
    kind.Add(c);
    const struct {
        int level;
        std::shared_ptr<BuildingDef> def;
    } defines[] = {{-1, nullptr}, {0, nullptr}, {1, a}, {3, c}, {4, nullptr}};
    for (const auto& d : defines)
        EXPECT_EQ(kind.GetDefine(d.level), d.def) << d.level;
    EXPECT_EQ(kind.GetDefLast(), c);

    // The answer is how many definitions the town hall allows, at least 1. With requirements 1, 1
    // and 3, town level 2 allows two, level 3 allows all three, and level 0 allows none but still
    // gives 1.
    const struct {
        int townLevel;
        int maxLevel;
    } levels[] = {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {10, 3}};
    for (const auto& l : levels)
        EXPECT_EQ(kind.GetMaxLevelByTownLevel(l.townLevel), l.maxLevel) << l.townLevel;
}

TEST_F(DefinitionsTest, MaxCountsAreIndexedByTownHallLevelAndCheckTheirBounds) {
    // Three records: the table has three entries, 0 to 2; level 0 has no record.
    const auto records = maxCounts(
        R"([{"tHLvl":1,"buildCount":1},{"tHLvl":2,"buildCount":3},{"tHLvl":3,"buildCount":5}])");
    ASSERT_EQ(records.size(), 3u);
    BuildingType kind(5, "Lumber Mill", 3, 3, TargetType::Resource, &records, "", "");
    ASSERT_TRUE(kind.MaxCount.has_value());
    // A record is stored at its own tHLvl and the table is as long as the record list. Level 0 is
    // filled with 0, and the count 5 for level 3 falls outside and is dropped.
    EXPECT_EQ(*kind.MaxCount, (std::vector<int>{0, 1, 3}));

    // A count of 0 and no count are different answers: level 0 is inside the table, while -1 and 3
    // are outside it.
    const struct {
        int townLevel;
        std::optional<int> count;
    } counts[] = {{-1, std::nullopt}, {0, 0}, {2, 3}, {3, std::nullopt}, {99, std::nullopt}};
    for (const auto& c : counts)
        EXPECT_EQ(kind.GetMaxCount(c.townLevel), c.count) << c.townLevel;

    // Finds the first town level whose count exceeds the number already built. With {0, 1, 3},
    // having 1 leads to level 2, and having 3 leads to -1 because no entry is larger.
    EXPECT_EQ(kind.GetMoreBuildTownLevel(0), 1) << "one may stand from level 1";
    EXPECT_EQ(kind.GetMoreBuildTownLevel(1), 2);
    EXPECT_EQ(kind.GetMoreBuildTownLevel(3), -1);

    BuildingType unlimited(5, "", 3, 3, TargetType::Resource, nullptr, "", "");
    EXPECT_EQ(unlimited.GetMoreBuildTownLevel(0), -1);
    EXPECT_EQ(unlimited.GetMaxCount(1), std::nullopt);
    // An empty list must act like a null one and leave MaxCount unset, not as a table with no
    // entries.
    const std::vector<BuildingType::MaxCountRecord> none;
    BuildingType emptyList(5, "", 3, 3, TargetType::Resource, &none, "", "");
    EXPECT_FALSE(emptyList.MaxCount.has_value());
}

TEST_F(DefinitionsTest, RegistryLookupsAnswerNoneWithoutARegistryAndCheckTheirBounds) {
    // The getters are static and can be called before a registry exists, so each must cope with an
    // empty `instance`.
    TBDatabase::instance.reset();
    EXPECT_EQ(TBDatabase::GetBuildingType(0), nullptr);
    EXPECT_EQ(TBDatabase::GetBuildingCount(), 0);
    EXPECT_EQ(TBDatabase::GetPayDef(1), nullptr);
    EXPECT_EQ(TBDatabase::GetPayDefIcon(1), nullptr);
    EXPECT_EQ(TBDatabase::GetArmyType(0), nullptr);

    auto* db = GameObject::Create("Database")->AddComponent<TBDatabase>();
    TBDatabase::instance = db;
    // Each entry's ID equals its position, so the loop below can tell a right entry from a
    // neighbouring one.
    for (int i = 0; i < kPayTypeCount; ++i) {
        auto pay = std::make_shared<PayDef>();
        pay->ID = i;
        pay->Icon = std::make_shared<engine::Sprite>();
        db->Pays.push_back(pay);
    }
    db->Buildings.push_back(
        std::make_shared<BuildingType>(7, "Quarry", 3, 3, TargetType::Resource, nullptr, "", ""));
    auto soldier = std::make_shared<ArmyType>();
    soldier->ID = 4;
    db->Armies.push_back(soldier);

    // Id 0 is refused although an entry with that ID was added, so valid pay ids start at 1. The
    // definition and icon getters must agree on every id.
    const struct {
        int id;
        bool found;
    } pays[] = {{-1, false}, {0, false}, {1, true}, {5, true}, {6, false}, {100, false}};
    for (const auto& p : pays) {
        EXPECT_EQ(TBDatabase::GetPayDef(p.id) != nullptr, p.found) << p.id;
        EXPECT_EQ(TBDatabase::GetPayDefIcon(p.id) != nullptr, p.found) << p.id;
        if (p.found) {
            EXPECT_EQ(TBDatabase::GetPayDef(p.id)->ID, p.id);
        }
    }
    // The kind sits at position 0 and is found by its ID 7, so the lookup does not go by index.
    EXPECT_EQ(TBDatabase::GetBuildingType(7)->Name, "Quarry");
    EXPECT_EQ(TBDatabase::GetBuildingType(8), nullptr);
    EXPECT_EQ(TBDatabase::GetBuildingCount(), 1);
    EXPECT_EQ(TBDatabase::GetArmyType(4), soldier);
    EXPECT_EQ(TBDatabase::GetArmyTypeCount(), 0) << "never looks at the registry";
    TBDatabase::instance.reset();
}

TEST(BuildingResourcesTest, InitResourceKeepsTheOrder) {
    BuildingResources r;
    // Five different values, so any two swapped fields make the comparison fail.
    r.initResource(1, 2, 3, 4, 5);
    EXPECT_EQ((std::array<int, 5>{r.GOLD, r.WOOD, r.STONE, r.IRON, r.GEM}),
              (std::array<int, 5>{1, 2, 3, 4, 5}));
}

}  // namespace
