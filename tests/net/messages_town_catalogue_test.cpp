// The building database, the shop and the building-info answer with its upgrade differences.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/town/building_info_response.h"
#include "net/messages/town/database_responses.h"
#include "net/messages/town/shop_response.h"
#include "tests/net/messages_town_support.h"

namespace {

using namespace town_messages_test;
namespace g = KorvelinGameComm::protocol::messages::generic;
using g::getdatabase::KGetBuildingInfoByIdResponse;
using g::getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material;

// These tests check the building list, a single building, the shop and the building-info answer.
// JSON samples are decoded with decodeAs, and the nested records are compared with small local
// tables, walking both sides by index after their sizes have been found equal. Amount is the
// expected side of a type and value pair, which expectMaterials compares with decoded Material
// records for both building levels and shop offers. The building-info tests also cover a
// calculation: upgrade lines are stored as differences from the current level's lines, not simply
// as sent.
struct Amount {
    std::int32_t type;
    std::int32_t value;
};

// Compares in order, so the same materials in another sequence fail. A size mismatch ends only
// this helper, which keeps the loop inside both vectors while the calling test goes on to its next
// check. The what text and the index are needed to tell failures apart, because a test calls this
// for several lists.
void expectMaterials(const std::vector<Material>& actual, const std::vector<Amount>& expected,
                     const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].MaterialType, expected[i].type) << what << " [" << i << "]";
        EXPECT_EQ(actual[i].Value, expected[i].value) << what << " [" << i << "]";
    }
}

TEST(TownCatalogueMessages, DatabaseGolden) {
    // The list mixes value kinds on purpose. Elements that aren't numbers keep their place instead
    // of being dropped, so eight elements in the sample give eight integers and the 11 stays last.
    const auto m = decodeAs<g::getdatabase::KGetKorvelinDatabaseResponse>(
        R"({"getKorvelinDatabaseResponse":{"result":0,"errorMessage":"",)"
        R"("buildings":[1,2,3,"4",5.9,true,null,11]}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MESSAGETYPE, 13);
    EXPECT_EQ(m->Result, 0);
    EXPECT_EQ(m->ErrorMessage, "");
    // Every element is read as an integer: text reads as its number, a fraction is cut off,
    // a literal and a null read as 0.
    EXPECT_EQ(m->Buildings, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0, 0, 11}));

    // Leaving out the buildings key gives an empty list, not a failed decode.
    const auto empty = decodeAs<g::getdatabase::KGetKorvelinDatabaseResponse>(
        R"({"getKorvelinDatabaseResponse":{}})");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Buildings.empty());
}

// Covers the deepest nesting in these tests: a building holds levels, and a level holds three
// material lists. The two levels differ in most values, so a mix-up between elements shows.
TEST(TownCatalogueMessages, BuildingByIdGolden) {
    const auto m = decodeAs<g::getdatabase::KGetKorvelinBuildingByIDResponse>(
        R"({"getKorvelinBuildingByIDResponse":{"result":0,"errorMessage":"","building":{)"
        R"("id":5,"name":"Gold Mine","category":"resources","tileSize":{"x":2,"z":3},)"
        R"("info":{"langID":1,"info":"Gold Mine","desc":"Digs gold out of the hills."},)"
        R"("buildingDef":[)"
        R"({"model":1,"lvl":1,"hitPoint":400,"buildTime":60,"tHLvlReq":1,"tQMax":3,"troopCap":0,)"
        R"("buildPrice":[{"type":2,"value":150}],"capacity":[{"type":1,"value":500}],)"
        R"("production":[{"type":1,"value":200}]},)"
        R"({"model":2,"lvl":2,"hitPoint":450,"buildTime":600,"tHLvlReq":2,"tQMax":4,"troopCap":5,)"
        R"("buildPrice":[{"type":2,"value":300},{"type":3,"value":40}],)"
        R"("capacity":[{"type":1,"value":1000}],"production":[]}],)"
        R"("maxCount":[{"tHLvl":1,"buildCount":1},{"tHLvl":3,"buildCount":2}]}}})");
    ASSERT_NE(m, nullptr);
    const auto& b = m->Building;
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 15),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("ID", b.ID, 5),
        F("Name", b.Name, "Gold Mine"),
        F("Category", b.Category, "resources"),
        F("TileSize.X", b.TileSize.X, 2),
        F("TileSize.Z", b.TileSize.Z, 3),
        F("Info.LangID", b.Info.LangID, 1),
        F("Info.KInfo", b.Info.KInfo, "Gold Mine"),
        F("Info.Desc", b.Info.Desc, "Digs gold out of the hills."),
    });

    // Rows are filled by position and the first seven members share one type. Reordering them
    // compiles without complaint but compares the wrong values, so change the rows below together
    // with this list.
    struct Level {
        std::int32_t model, lvl, hitPoint, buildTime, thLvlReq, tqMax, troopCap;
        std::vector<Amount> price, capacity, production;
    };
    // The second level has two prices and an empty production list, so lists of length zero, one
    // and two are all covered.
    const std::vector<Level> levels = {
        {1, 1, 400, 60, 1, 3, 0, {{2, 150}}, {{1, 500}}, {{1, 200}}},
        {2, 2, 450, 600, 2, 4, 5, {{2, 300}, {3, 40}}, {{1, 1000}}, {}},
    };
    // Must come before the loop, which uses the expected count to index the decoded levels.
    ASSERT_EQ(b.BuildingDef.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The level index goes into failure messages, including those raised inside
        // expectMaterials, whose labels are the same for both levels.
        SCOPED_TRACE(i);
        const auto& def = b.BuildingDef[i];
        expectFields({
            F("Model", def.Model, levels[i].model),
            F("Lvl", def.Lvl, levels[i].lvl),
            F("HitPoint", def.HitPoint, levels[i].hitPoint),
            F("BuildTime", def.BuildTime, levels[i].buildTime),
            F("THLvlReq", def.THLvlReq, levels[i].thLvlReq),
            F("TQMax", def.TQMax, levels[i].tqMax),
            F("TroopCap", def.TroopCap, levels[i].troopCap),
        });
        expectMaterials(def.BuildPrice, levels[i].price, "BuildPrice");
        expectMaterials(def.Capacity, levels[i].capacity, "Capacity");
        expectMaterials(def.Production, levels[i].production, "Production");
    }
    ASSERT_EQ(b.MaxCount.size(), 2u);
    EXPECT_EQ(b.MaxCount[0].THLvl, 1);
    EXPECT_EQ(b.MaxCount[0].BuildCount, 1);
    EXPECT_EQ(b.MaxCount[1].THLvl, 3);
    EXPECT_EQ(b.MaxCount[1].BuildCount, 2);
}

// The wrongly spelled keys carry non-zero values, so a reader that ignored case would show 4, 3 or
// 2 instead of the expected 0.
TEST(TownCatalogueMessages, BuildingByIdKeysAreCaseExact) {
    // The odd capitals of "tHLvl", "tHLvlReq", "tQMax" and "langID" are the keys; the plain
    // spellings are other keys and read as absent. Without "building" the record still exists.
    const auto m = decodeAs<g::getdatabase::KGetKorvelinBuildingByIDResponse>(
        R"({"getKorvelinBuildingByIDResponse":{"building":{"info":{"langId":4},)"
        R"("buildingDef":[{"thLvlReq":3,"tqMax":2,"THLvlReq":3,"TQMax":2}],)"
        R"("maxCount":[{"thLvl":2,"THLvl":2,"buildCount":6}]}}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Building.Info.LangID, 0);
    ASSERT_EQ(m->Building.BuildingDef.size(), 1u);
    EXPECT_EQ(m->Building.BuildingDef[0].THLvlReq, 0);
    EXPECT_EQ(m->Building.BuildingDef[0].TQMax, 0);
    ASSERT_EQ(m->Building.MaxCount.size(), 1u);
    EXPECT_EQ(m->Building.MaxCount[0].THLvl, 0);
    // This key is spelled correctly in the same object, so the 6 proves the element was really
    // read and that the 0 above comes from the spelling alone.
    EXPECT_EQ(m->Building.MaxCount[0].BuildCount, 6);

    // With no building sent, its fields can still be read without a null check: numbers are 0,
    // texts are null and lists are empty, also inside the nested tile size and info records.
    const auto bare = decodeAs<g::getdatabase::KGetKorvelinBuildingByIDResponse>(
        R"({"getKorvelinBuildingByIDResponse":{"result":2}})");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Result, 2);
    EXPECT_EQ(bare->Building.ID, 0);
    EXPECT_EQ(bare->Building.Name, std::nullopt);
    EXPECT_EQ(bare->Building.TileSize.X, 0);
    EXPECT_EQ(bare->Building.Info.KInfo, std::nullopt);
    EXPECT_TRUE(bare->Building.BuildingDef.empty());
    EXPECT_TRUE(bare->Building.MaxCount.empty());
}

// The three offers cover one that can be built, one that is refused with a reason, and one with an
// attack range. The keys for the reason and the range are left out where they don't apply, which
// tests their absent form in the same sample.
TEST(TownCatalogueMessages, ShopGolden) {
    const auto m = decodeAs<g::getshop::KGetShopResponse>(
        R"({"getShopResponse":{"result":0,"errorMessage":"","categories":[)"
        R"({"id":1,"name":"Resources","buildings":[)"
        R"({"canBuild":1,"id":5,"name":"Gold Mine","description":"Digs gold.","currentCount":2,)"
        R"("maxCount":3,"level":1,"buildPrice":[{"type":2,"value":150}],"buildTime":60,)"
        R"("tileSize":2},)"
        R"({"canBuild":0,"id":6,"name":"Sawmill","description":"Cuts wood.","currentCount":3,)"
        R"("maxCount":3,"level":1,"buildPrice":[{"type":1,"value":150},{"type":3,"value":10}],)"
        R"("buildTime":90,"whyCantBuild":"Upgrade your town hall","tileSize":2}]},)"
        R"({"id":3,"name":"Defence","buildings":[)"
        R"({"canBuild":1,"id":12,"name":"Watch Tower","description":"Shoots arrows.",)"
        R"("currentCount":0,"maxCount":2,"level":1,"buildPrice":[{"type":1,"value":1000}],)"
        R"("buildTime":1800,"tileSize":3,"attackRange":{"from":1,"to":7.5}}]}]}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MESSAGETYPE, 16);
    EXPECT_EQ(m->Result, 0);
    EXPECT_EQ(m->ErrorMessage, "");
    ASSERT_EQ(m->Categories.size(), 2u);
    EXPECT_EQ(m->Categories[0].Id, 1);
    EXPECT_EQ(m->Categories[0].Name, "Resources");
    EXPECT_EQ(m->Categories[1].Id, 3);
    EXPECT_EQ(m->Categories[1].Name, "Defence");

    // The category member is a position in Categories, not the id sent by the server: position 1
    // holds the category with id 3. The attackRange member only says whether a range is expected,
    // and its numbers are checked after the loop.
    struct Offer {
        std::size_t category;
        bool canBuild;
        std::int32_t id;
        const char* name;
        const char* description;
        std::int32_t currentCount, maxCount, level;
        std::vector<Amount> price;
        std::int32_t buildTime;
        std::optional<std::string> whyCantBuild;
        std::int32_t tileSize;
        bool attackRange;
    };
    const std::vector<Offer> offers = {
        {0, true, 5, "Gold Mine", "Digs gold.", 2, 3, 1, {{2, 150}}, 60, std::nullopt, 2, false},
        {0,
         false,
         6,
         "Sawmill",
         "Cuts wood.",
         3,
         3,
         1,
         {{1, 150}, {3, 10}},
         90,
         "Upgrade your town hall",
         2,
         false},
        {1,
         true,
         12,
         "Watch Tower",
         "Shoots arrows.",
         0,
         2,
         1,
         {{1, 1000}},
         1800,
         std::nullopt,
         3,
         true},
    };
    // These sizes match the rows above, two for the first category and one for the second, so the
    // running positions in the loop stay within both lists.
    ASSERT_EQ(m->Categories[0].Buildings.size(), 2u);
    ASSERT_EQ(m->Categories[1].Buildings.size(), 1u);
    // Holds the next building position for each category. The offers' categories run 0, 0, 1, so
    // the loop visits buildings 0 and 1 of the first category and then building 0 of the second.
    // Rows of one category must therefore keep the order of the sample.
    std::size_t inCategory[2] = {0, 0};
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.name);
        // The increment happens after the position is used, so it also moves on when a field check
        // fails, and later offers still meet their own building.
        const auto& b = m->Categories[o.category].Buildings[inCategory[o.category]++];
        expectFields({
            F("CanBuild", b.CanBuild, o.canBuild),
            F("ID", b.ID, o.id),
            F("Name", b.Name, o.name),
            F("Description", b.Description, o.description),
            F("CurrentCount", b.CurrentCount, o.currentCount),
            F("MaxCount", b.MaxCount, o.maxCount),
            F("Level", b.Level, o.level),
            F("BuildTime", b.BuildTime, o.buildTime),
            // absent here means null, unlike the building-info upgrade
            F("WhyCantBuild", b.WhyCantBuild, o.whyCantBuild),
            F("TileSize", b.TileSize, o.tileSize),
            F("AttackRange present", b.AttackRange != nullptr, o.attackRange),
        });
        expectMaterials(b.BuildPrice, o.price, "BuildPrice");
    }
    const auto& range = *m->Categories[1].Buildings[0].AttackRange;
    // The lower bound is sent as the integer 1 and the upper as 7.5, so both number forms must
    // read into a float.
    EXPECT_FLOAT_EQ(range.From, 1.0f);
    EXPECT_FLOAT_EQ(range.To, 7.5f);
}

// A missing categories key gives an empty list, and a missing error text gives an empty string.
TEST(TownCatalogueMessages, ShopWithResultOnly) {
    const auto m = decodeAs<g::getshop::KGetShopResponse>(R"({"getShopResponse":{"result":0}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Result, 0);
    EXPECT_EQ(m->ErrorMessage, "");
    EXPECT_TRUE(m->Categories.empty());
}

// The upgrade lines are chosen to meet different outcomes against the default lines at the same
// index: the first and third agree in name and icon, the second has another icon, and the fourth
// has no partner. Changing a value here changes the differences expected in the golden test.
constexpr const char* kBuildingInfo =
    R"({"getBuildingInfoByIdResponse":{"result":0,"errorMessage":"","buildingUniqueId":"b-0002",)"
    R"("category":2,"default":{"name":"Gold Mine","desc":"Digs gold.","lvl":3,"infos":[)"
    R"({"name":"Production","iconId":1,"value":400},{"name":"Capacity","iconId":2,"value":1500},)"
    R"({"name":"Hitpoints","iconId":3,"value":500}]},)"
    R"("upgrade":{"time":3600,"canBuild":0,"whyCantBuild":"No free builder","isMax":0,"infos":[)"
    R"({"name":"Production","iconId":1,"value":650.5},{"name":"Capacity","iconId":4,"value":2500},)"
    R"({"name":"Hitpoints","iconId":3,"value":560},{"name":"Armor","iconId":5,"value":12}],)"
    R"("costs":[{"resourceType":2,"value":1200},{"resourceType":3,"value":300}],)"
    R"("unlocks":[{"iconId":9,"type":2,"name":"Stone Quarry","desc":"A new building","value":1}]},)"
    R"("production":{"type":1,"value":400}}})";

TEST(TownCatalogueMessages, BuildingInfoGolden) {
    const auto m = decodeAs<KGetBuildingInfoByIdResponse>(kBuildingInfo);
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 17),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("BuildingUniqueId", m->BuildingUniqueId, "b-0002"),
        F("Category", m->Category, 2),
        F("Default.Name", m->Default.Name, "Gold Mine"),
        F("Default.Desc", m->Default.Desc, "Digs gold."),
        F("Default.Lvl", m->Default.Lvl, 3),
        F("Upgrade.Time", m->Upgrade.Time, 3600),
        F("Upgrade.CanBuild", m->Upgrade.CanBuild, false),
        F("Upgrade.WhyCantBuild", m->Upgrade.WhyCantBuild, "No free builder"),
        F("Upgrade.IsMax", m->Upgrade.IsMax, false),
        F("Production.ResourceType", m->Production.ResourceType, 1),
        F("Production.Value", m->Production.Value, 400),
    });

    // Expected form of an info line, used for current and upgrade lists alike. The value is a
    // float because a line may carry a fraction, as 650.5 does.
    struct Line {
        const char* name;
        std::int32_t iconId;
        float value;
    };
    // The auto parameter lets one check serve both lists, whatever their element types are. The
    // size assertion leaves only the lambda, which works because it returns nothing, so the other
    // list is still checked after a mismatch.
    const auto expectLines = [](const auto& actual, const std::vector<Line>& expected,
                                const char* what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].Name, expected[i].name) << what << " [" << i << "]";
            EXPECT_EQ(actual[i].IconId, expected[i].iconId) << what << " [" << i << "]";
            EXPECT_FLOAT_EQ(actual[i].Value, expected[i].value) << what << " [" << i << "]";
        }
    };
    // The current level's lines must keep the values as sent. This would catch a calculation that
    // changed the wrong list.
    expectLines(m->Default.Infos,
                {{"Production", 1, 400}, {"Capacity", 2, 1500}, {"Hitpoints", 3, 500}},
                "Default.Infos");
    // Matching lines hold the gain; the capacity line's icon differs and the armor line has no
    // current-level counterpart, so both keep what the server sent.
    expectLines(
        m->Upgrade.Infos,
        {{"Production", 1, 250.5f}, {"Capacity", 4, 2500}, {"Hitpoints", 3, 60}, {"Armor", 5, 12}},
        "Upgrade.Infos");

    ASSERT_EQ(m->Upgrade.Costs.size(), 2u);
    EXPECT_EQ(m->Upgrade.Costs[0].ResourceType, 2);
    EXPECT_EQ(m->Upgrade.Costs[0].Value, 1200);
    EXPECT_EQ(m->Upgrade.Costs[1].ResourceType, 3);
    EXPECT_EQ(m->Upgrade.Costs[1].Value, 300);
    ASSERT_EQ(m->Upgrade.Unlocks.size(), 1u);
    const auto& unlock = m->Upgrade.Unlocks[0];
    expectFields({
        F("Unlock.IconId", unlock.IconId, 9), F("Unlock.Type", unlock.Type, 2),
        F("Unlock.Name", unlock.Name, "Stone Quarry"),
        F("Unlock.Desc", unlock.Desc, "A new building"),
        F("Unlock.Value", unlock.Value, "1"),  // a number reads as its decimal text
    });
}

// Pins the rule for turning an upgrade line into a difference: the current line at the same index
// must exist and have the same name and the same icon. If one of these fails, the value stays as
// sent.
TEST(TownCatalogueMessages, BuildingInfoUpgradeLinesAsDifferences) {
    // Both infos members are pasted into the sample as raw JSON, so a case can supply an array, an
    // empty array or null. The expected list has one value per upgrade line.
    struct Case {
        const char* name;
        const char* current;  // "infos" of "default"
        const char* next;     // "infos" of "upgrade"
        std::vector<float> expected;
    };
    // A match gives next minus current, so 14 - 10 is 4, and 8 - 10.5 is -2.5 because a loss isn't
    // raised to zero. Names differ by case, so "A" and "a" don't match. In the swapped case both
    // lines exist on both sides, but at other positions, so 14 and 9 remain. Two absent names
    // count as equal, giving 5 - 3 = 2. A null list acts like an empty one.
    const std::vector<Case> cases = {
        {"same name and icon",
         R"([{"name":"A","iconId":1,"value":10}])",
         R"([{"name":"A","iconId":1,"value":14}])",
         {4}},
        {"other icon",
         R"([{"name":"A","iconId":1,"value":10}])",
         R"([{"name":"A","iconId":2,"value":14}])",
         {14}},
        {"other name",
         R"([{"name":"A","iconId":1,"value":10}])",
         R"([{"name":"a","iconId":1,"value":14}])",
         {14}},
        {"only by index",
         R"([{"name":"B","iconId":2,"value":5},{"name":"A","iconId":1,"value":10}])",
         R"([{"name":"A","iconId":1,"value":14},{"name":"B","iconId":2,"value":9}])",
         {14, 9}},
        {"more upgrade lines",
         R"([{"name":"A","iconId":1,"value":10}])",
         R"([{"name":"A","iconId":1,"value":14},{"name":"C","iconId":3,"value":8}])",
         {4, 8}},
        {"no current lines", "[]", R"([{"name":"A","iconId":1,"value":14}])", {14}},
        {"a loss",
         R"([{"name":"A","iconId":1,"value":10.5}])",
         R"([{"name":"A","iconId":1,"value":8}])",
         {-2.5f}},
        {"both names absent", R"([{"iconId":1,"value":3}])", R"([{"iconId":1,"value":5}])", {2}},
        {"default absent", "null", R"([{"name":"A","iconId":1,"value":14}])", {14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first piece is made a std::string because two character pointers can't be joined
        // with +. The joined text is a temporary that lives until this statement ends, so the
        // message must own its strings, as the records do.
        const auto m = decodeAs<KGetBuildingInfoByIdResponse>(
            std::string(R"({"getBuildingInfoByIdResponse":{"default":{"infos":)") + c.current +
            R"(},"upgrade":{"infos":)" + c.next + "}}}");
        ASSERT_NE(m, nullptr);
        // An upgrade line without a partner must still be kept, so the count follows the upgrade
        // list and not the shorter of the two.
        ASSERT_EQ(m->Upgrade.Infos.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(m->Upgrade.Infos[i].Value, c.expected[i]) << "line " << i;
        }
    }
}

// Here default and production are missing entirely, while upgrade is present with a single null
// text. Both situations must leave readable records with default values, and the difference step
// must cope with having no lines on either side.
TEST(TownCatalogueMessages, BuildingInfoAbsentRecords) {
    const auto m = decodeAs<KGetBuildingInfoByIdResponse>(
        R"({"getBuildingInfoByIdResponse":{"result":1,"upgrade":{"whyCantBuild":null}}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Result, 1);
    EXPECT_EQ(m->BuildingUniqueId, std::nullopt);
    EXPECT_EQ(m->Default.Name, std::nullopt);
    EXPECT_TRUE(m->Default.Infos.empty());
    EXPECT_EQ(m->Upgrade.WhyCantBuild, "");  // empty, not null, when absent
    EXPECT_TRUE(m->Upgrade.Infos.empty());
    EXPECT_TRUE(m->Upgrade.Costs.empty());
    EXPECT_TRUE(m->Upgrade.Unlocks.empty());
    EXPECT_EQ(m->Production.ResourceType, 0);
    EXPECT_EQ(m->Production.Value, 0);
}

}  // namespace
