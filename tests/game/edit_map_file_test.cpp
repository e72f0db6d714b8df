// The map editor's reading of a map file and the deck built from it: skipped nodes, later
// elements overriding earlier ones, refused documents and names, grouped numbers, both counting
// modes with their two MaxCount index conventions, and range-checked town-hall levels.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/edit/edit_deck.h"
#include "base/edit/map_file.h"

namespace {

namespace fs = std::filesystem;
using edit::MapRead;

// ---- reading ----

TEST(EditMapFile, ReadsTheHeaderAndBuildingsSkippingOtherNodes) {
    const MapRead read = edit::ReadMapText(R"(<?xml version="1.0"?>
<AnyRoot>
  <!-- a comment --> some text
  <ConfigVersion value="1"/>
  <Time value="2026-01-02 03:04:05"/>
  <ExpTotal value="250"/>
  <Gem value="12.5"/>
  <Gold value="1,234"/>
  <Elixir value="  99 "/>
  <Shield value="3"/>
  <Unknown value="7"><Building Type="8" Level="8"/></Unknown>
  <Building Type="0" Level="3" Extra="ignored"/>
  <Building Type="5" Level="1"/>
  <?pi data?>
</AnyRoot>)");
    ASSERT_TRUE(read) << read.error;
    const edit::MapFile& m = read.map;
    EXPECT_EQ(m.ConfigVersion, 1);
    EXPECT_EQ(m.Time, "2026-01-02 03:04:05");
    EXPECT_EQ(m.ExpTotal, 250);
    EXPECT_EQ(m.Gem, 12.5);
    EXPECT_EQ(m.Gold, 1234.0);
    EXPECT_EQ(m.Elixir, 99.0);
    EXPECT_EQ(m.Shield, 3.0);
    // Only the root's own children count: the one inside <Unknown> is not read.
    EXPECT_EQ(m.Buildings, (std::vector<edit::MapBuilding>{{0, 3}, {5, 1}}));
}

TEST(EditMapFile, LaterElementsOverrideEarlierOnesAndAbsentOnesStayUnset) {
    const MapRead read = edit::ReadMapText(
        R"(<m><ConfigVersion value="1"/><Gold value="5"/><ConfigVersion value="4"/>)"
        R"(<Gold value="6"/></m>)");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.map.ConfigVersion, 4);
    EXPECT_EQ(read.map.Gold, 6.0);
    EXPECT_FALSE(read.map.Elixir);
    EXPECT_FALSE(read.map.Time);
    EXPECT_TRUE(read.map.Buildings.empty());
}

struct RefusedCase {
    const char* name;
    std::string text;
    const char* errorPart;
};

TEST(EditMapFile, RefusesWhatIsNotAMap) {
    const RefusedCase cases[] = {
        {"malformed", "<m><Gold value=\"1\"></m>", "malformed"},
        {"empty", "", "malformed"},
        {"no_root", "<!-- nothing -->", "document element"},
        {"dtd", "<!DOCTYPE m [<!ENTITY x \"y\">]><m><Gold value=\"1\"/></m>", "DTD"},
        {"external_entity",
         "<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><m><Time value=\"&x;\"/></m>",
         "DTD"},
        {"too_large", "<m>" + std::string(edit::kMapFileLimit, ' ') + "</m>", "too large"},
        {"gold_not_a_number", "<m><Gold value=\"lots\"/></m>", "Gold value"},
        {"badly_grouped", "<m><Gold value=\"1,23\"/></m>", "Gold value"},
        {"level_missing", "<m><Building Type=\"3\"/></m>", "Building Level"},
        {"type_not_whole", "<m><Building Type=\"2.5\" Level=\"1\"/></m>", "Building Type"},
        {"version_overflows", "<m><ConfigVersion value=\"99999999999\"/></m>", "ConfigVersion"},
    };
    for (const RefusedCase& c : cases) {
        const MapRead read = edit::ReadMapText(c.text);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(read.failure, MapRead::Failure::Unreadable) << c.name;
        EXPECT_NE(read.error.find(c.errorPart), std::string::npos) << c.name << ": " << read.error;
    }
}

TEST(EditMapFile, NumbersParseAsTheyAreShown) {
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<int> integer;
    } const cases[] = {
        {"1,234", 1234.0, 1234},
        {"1,234,567", 1234567.0, 1234567},
        {"-1,000", -1000.0, -1000},
        {"+12", 12.0, 12},
        {" 7 ", 7.0, 7},
        {"0", 0.0, 0},
        {"1,234.5", 1234.5, std::nullopt},
        {"0.25", 0.25, std::nullopt},
        {"12,34", std::nullopt, std::nullopt},
        {",123", std::nullopt, std::nullopt},
        {"1234,567", std::nullopt, std::nullopt},
        {"1,", std::nullopt, std::nullopt},
        {"1.", std::nullopt, std::nullopt},
        {"1e5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"2147483647", 2147483647.0, 2147483647},
        {"2,147,483,648", 2147483648.0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edit::ParseMapNumber(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(edit::ParseMapInteger(c.text), c.integer) << '"' << c.text << '"';
    }
}

// ---- names and files ----

class EditMapFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("korvelin_edit_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        maps = root / "Maps";
        fs::create_directories(maps);
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root, maps;
};

TEST_F(EditMapFolder, AMapNameNeverLeavesTheMapsFolder) {
    write(root / "secret.xml", "<m><Gold value=\"1\"/></m>");
    write(maps / "town.xml", "<m><Gold value=\"2\"/></m>");
    const std::string absolute = (root / "secret").string();
    const char* refused[] = {"../secret",      "..",    ".", "", "a/b", "a\\b", "/etc/passwd",
                             absolute.c_str(), "to\nwn"};
    for (const char* name : refused) {
        EXPECT_FALSE(edit::IsValidMapName(name)) << name;
        const MapRead read = edit::ReadMapFile(maps, name);
        EXPECT_EQ(read.failure, MapRead::Failure::BadName) << name;
    }
    EXPECT_TRUE(edit::IsValidMapName("my town 2"));
    EXPECT_TRUE(edit::IsValidMapName("..town"));
    EXPECT_TRUE(edit::IsValidMapName(" town "));
    const MapRead read = edit::ReadMapFile(maps, "town");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.map.Gold, 2.0);
}

TEST_F(EditMapFolder, ALinkOutOfTheFolderIsRefusedAndAMissingMapIsNotFound) {
    write(root / "secret.xml", "<m><Gold value=\"1\"/></m>");
    fs::create_symlink(root / "secret.xml", maps / "linked.xml");
    EXPECT_EQ(edit::ReadMapFile(maps, "linked").failure, MapRead::Failure::BadName);
    const MapRead missing = edit::ReadMapFile(maps, "nowhere");
    EXPECT_EQ(missing.failure, MapRead::Failure::NotFound);
    EXPECT_EQ(missing.error, "nowhere.xml Not found");
    // A folder of that name is no map either.
    fs::create_directories(maps / "dir.xml");
    EXPECT_EQ(edit::ReadMapFile(maps, "dir").failure, MapRead::Failure::NotFound);
}

// ---- deck ----

// Town hall with 4 levels; builder's hut; a wall-like kind with three levels (town hall 1, 2,
// 3) and counts per town-hall level; id 3 without a kind; id 4 with no limits; id 5 with
// counts 0, 4, 6, 8, 9.
edit::DeckKinds kinds() {
    edit::DeckKinds k(6);
    k[0] = edit::DeckKind{0, {1, 2, 3, 4}, std::vector<int>{0, 1, 1, 1, 1}};
    k[1] = edit::DeckKind{1, {1, 1}, std::vector<int>{0, 5, 5, 5, 5}};
    k[2] = edit::DeckKind{2, {1, 2, 3}, std::vector<int>{0, 25, 50, 75, 100}};
    k[4] = edit::DeckKind{4, {1}, std::nullopt};
    k[5] = edit::DeckKind{5, {1, 3}, std::vector<int>{0, 4, 6, 8, 9}};
    return k;
}

edit::MapFile mapOf(std::vector<edit::MapBuilding> buildings) {
    edit::MapFile m;
    m.Buildings = std::move(buildings);
    return m;
}

TEST(EditDeck, ANewMapHasAFullDeckReadAtTownHallLevelMinusOne) {
    const edit::Deck deck = edit::NewMapDeck(kinds(), 3);
    // Town hall at 3 once, two huts at level 1, kind 2 at the 3 levels town hall 3 allows with
    // MaxCount[2], kind 5 at its 2 levels with MaxCount[2]; kind 4 has no limits: left out.
    const edit::Deck expected = {
        {0, 3, 3, 1, 1}, {1, 1, 1, 2, 2}, {2, 3, 3, 50, 50}, {5, 2, 2, 6, 6}};
    EXPECT_EQ(deck, expected);
    // Town-hall level 1 reads MaxCount[0], which is 0 for every kind here.
    EXPECT_EQ(edit::NewMapDeck(kinds(), 1), (edit::Deck{{0, 1, 1, 1, 1}, {1, 1, 1, 2, 2}}));
}

TEST(EditDeck, TownHallLevelsAreRangeCheckedBeforeIndexing) {
    const edit::DeckKinds k = kinds();
    for (int level : {0, -1, 5, 1000, std::numeric_limits<int>::min()}) {
        EXPECT_FALSE(edit::IsTownHallLevel(k, level)) << level;
        EXPECT_TRUE(edit::NewMapDeck(k, level).empty()) << level;
        const auto opened = edit::OpenMapDeck(mapOf({{0, level}}), k, true, 1);
        EXPECT_FALSE(opened.ok) << level;
        EXPECT_NE(opened.error.find("out of range"), std::string::npos);
        EXPECT_FALSE(edit::OpenMapDeck(mapOf({{0, level}}), k, false, 1).ok) << level;
    }
    // The top level reads an opened map's MaxCount at index 4, the table's last entry.
    const auto top = edit::OpenMapDeck(mapOf({{0, 4}}), k, true, 1);
    ASSERT_TRUE(top.ok);
    EXPECT_EQ(edit::FindEntry(const_cast<edit::Deck&>(top.deck), 2, -1)->count, 100);
    // Without known town-hall levels the cap holds.
    edit::DeckKinds none;
    EXPECT_TRUE(edit::IsTownHallLevel(none, edit::kTownHallLevelCap));
    EXPECT_FALSE(edit::IsTownHallLevel(none, edit::kTownHallLevelCap + 1));
}

TEST(EditDeck, AnOpenedMapInTheCountModeTakesFromTheAllowanceAtTownHallLevel) {
    // The town hall at 3 and two of kind 5: the town hall's count is used up and kind 5 has
    // its allowance (MaxCount[3] = 8) less two. A kind 5 before the town hall has no entry yet,
    // as has the kind without definitions (3) and one past the kinds (9): all skipped.
    auto opened = edit::OpenMapDeck(mapOf({{5, 1}, {0, 3}, {5, 1}, {5, 2}, {3, 1}, {9, 1}, {1, 1}}),
                                    kinds(), true, 1);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.townHallLevel, 3);
    const edit::Deck expected = {{0, 3, 3, 1, 0},
                                 {1, 2, 2, 5, 4},    // five huts, one placed
                                 {2, 3, 3, 75, 75},  // highest level allowed, MaxCount[3]
                                 {4, 1, 1, 0, 0},    // no limits: none allowed
                                 {5, 2, 2, 8, 6}};
    EXPECT_EQ(opened.deck, expected);
}

TEST(EditDeck, ALaterTownHallRebuildsTheDeckOfItsLevel) {
    auto opened = edit::OpenMapDeck(mapOf({{0, 2}, {5, 1}, {0, 4}, {5, 1}}), kinds(), true, 1);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.townHallLevel, 4);
    ASSERT_EQ(opened.deck.size(), 5u);
    EXPECT_EQ(edit::FindEntry(opened.deck, 5, -1)->count, 8);  // MaxCount[4] = 9, one placed
    EXPECT_EQ(edit::FindEntry(opened.deck, 0, -1)->count, 0);
}

TEST(EditDeck, WithoutTheCountModeEachBuildingCountsAtItsOwnLevel) {
    auto opened =
        edit::OpenMapDeck(mapOf({{2, 1}, {2, 3}, {2, 1}, {0, 2}, {7, 1}}), kinds(), false, 1);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.townHallLevel, 2);
    const edit::Deck expected = {
        {2, 1, 1, 2, 0}, {2, 3, 3, 1, 0}, {0, 2, 2, 1, 0}, {7, 1, 1, 1, 0}};
    EXPECT_EQ(opened.deck, expected);
    // No town hall: the level stays the current one.
    EXPECT_EQ(edit::OpenMapDeck(mapOf({{2, 1}}), kinds(), false, 3).townHallLevel, 3);
}

TEST(EditDeck, KindLevelsFollowTheTownHallRequirement) {
    const edit::DeckKind kind{7, {1, 1, 3}, std::vector<int>{0, 2}};
    EXPECT_EQ(kind.maxLevelByTownLevel(2), 2);
    EXPECT_EQ(kind.levelsAllowed(2), 2);
    EXPECT_EQ(kind.maxLevelByTownLevel(0), 1);  // none qualifies
    EXPECT_EQ(edit::DeckKind{}.maxLevelByTownLevel(5), 1);
    EXPECT_EQ(kind.maxCountAt(1), 2);
    EXPECT_EQ(kind.maxCountAt(2), 0);
    EXPECT_EQ(kind.maxCountAt(-1), 0);
}

}  // namespace
