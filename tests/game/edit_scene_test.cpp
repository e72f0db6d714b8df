// The map editor scene: the maps folder next to the application's data folder, opening maps
// into the header and the deck (and refusing without changing anything), new maps, the header
// dialog's checks and grouped numbers, the file list, and the definitions it asks for.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/building/building.h"
#include "base/edit/edit_definitions.h"
#include "base/edit/edit_seams.h"
#include "base/edit/scene_edit.h"
#include "base/edit/ui_dialog_file.h"
#include "base/edit/ui_dialog_new.h"
#include "client/comm/kcomm.h"
#include "client/definitions/tb_database.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/grid_support.h"
#include "tests/game/model_rig.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

namespace fs = std::filesystem;
using Record = kcomm_types::DatabaseBuilding;

// A server record of a kind: its levels' town-hall requirements and (THLvl, count) limits.
std::string kindJson(int id, const std::vector<int>& required,
                     const std::vector<std::pair<int, int>>& limits) {
    // Both lists are joined with commas by hand. Levels are numbered from 1 by position, and each
    // level's price of type 1 grows by 100, so the second level of a kind costs 200.
    std::string defs, counts;
    for (std::size_t i = 0; i < required.size(); ++i)
        defs += (i ? "," : "") + std::string("{\"lvl\":") + std::to_string(i + 1) +
                ",\"tHLvlReq\":" + std::to_string(required[i]) +
                ",\"buildPrice\":[{\"type\":1,\"value\":" + std::to_string(100 * (i + 1)) + "}]}";
    // Limits carry their own town-hall level instead of taking it from the position, so a list can
    // start at town-hall level 0 or stop early.
    for (std::size_t i = 0; i < limits.size(); ++i)
        counts += (i ? "," : "") + std::string("{\"tHLvl\":") + std::to_string(limits[i].first) +
                  ",\"buildCount\":" + std::to_string(limits[i].second) + "}";
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"K" + std::to_string(id) +
           "\",\"tileSize\":{\"x\":2,\"z\":2},\"buildingDef\":[" + defs + "],\"maxCount\":[" +
           counts + "]}";
}

// Town hall (4 levels), builder's hut, and kind 2 whose limits read 10 x the town-hall level.
std::vector<std::string> kindRecords() {
    // Levels 0 to 5 get the limits 0, 10, 20, 30, 40 and 50. Because neighbouring entries differ,
    // the deck tests can tell which index was read: an opened map at town hall 3 gives 30, a new
    // map at town hall 2 gives 10.
    std::vector<std::pair<int, int>> limits;
    for (int th = 0; th <= 5; ++th)
        limits.push_back({th, 10 * th});
    // A record's place in the returned list equals its id, which the tests that replay these
    // records in another order rely on. The hut has limits for town-hall levels 0 and 1 only, yet
    // its deck entry is expected at higher levels too: 5 in an opened map, 2 in a new one.
    return {kindJson(0, {1, 2, 3, 4}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}),
            kindJson(1, {1}, {{0, 5}, {1, 5}}), kindJson(2, {1, 2, 3}, limits)};
}

// Gives each test its own folder tree and a scene that has already run one frame. The kinds are
// not defined here, so a test either calls defineKinds or delivers the records as server events
// when it needs them.
class EditSceneTest : public gametest::GameFixture {
  protected:
    // The folders and the data path are set in the constructor because it runs before SetUp, where
    // the game and the scene are started.
    EditSceneTest() {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("korvelin_editscene_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an interrupted run could otherwise add its
        // maps to this test.
        fs::remove_all(root);
        // Only the path of the data folder is set; the folder itself is not created. The maps lie
        // under its sibling Assets, which is where the scene is expected to look.
        platformConfig.dataPath = (root / "App" / "Data").string();
        maps = root / "App" / "Assets" / "Velmora Township Set" / "Resources" / "Maps";
        fs::create_directories(maps);
    }
    ~EditSceneTest() override { fs::remove_all(root); }

    void SetUp() override {
        // The base fixture comes first because the scene is built on the engine it sets up. One
        // frame then runs before the instance is read.
        GameFixture::SetUp();
        BuildEditScene();
        engine().step();
        scene = SceneEdit::instance.get();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // scene without checking it for null.
        ASSERT_NE(scene, nullptr);
    }

    // Puts the kinds straight into the database without the server's events, so no frame has to
    // pass before a map can be opened.
    void defineKinds() {
        for (const std::string& json : kindRecords())
            StoreBuildingType(*TBDatabase::instance,
                              MakeBuildingType(gridtest::parse<Record>(json)));
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed and flushed at the end of this statement, so the scene
        // can read the file on the next line of a test.
        std::ofstream(maps / name, std::ios::binary) << text;
    }
    // (type, level, count text) of every deck entry.
    std::vector<std::tuple<int, int, std::string>> deck() const {
        std::vector<std::tuple<int, int, std::string>> out;
        // Entries come out in the order of Items, with -1 for one that has no type. The shown text
        // is taken instead of Count, so a used-up entry compares as an empty string.
        for (const auto& item : scene->Items)
            out.emplace_back(item->bt ? item->bt->ID : -1, item->Level, item->textCount->text());
        return out;
    }
    std::string header() const { return scene->textMapInfo->text(); }
    UIDialogMessage* box() const { return UIDialogMessage::instance.get(); }

    fs::path root, maps;
    SceneEdit* scene = nullptr;
};

TEST_F(EditSceneTest, WakesAsTheEditSceneWithItsMapsFolderAndAnEmptyDeck) {
    EXPECT_EQ(scene->sceneType, SceneType::Edit);
    EXPECT_EQ(fs::path(scene->strMapsPath), maps);
    EXPECT_EQ(header(),
              "name:<color=yellow></color> - town level:<color=yellow>1</color> - "
              "gold:<color=yellow>0</color> - elixir:<color=yellow>0</color>");
    EXPECT_EQ(scene->textEraseMode->text(), "EraseMode \nOff");
    EXPECT_TRUE(scene->Items.empty());
    EXPECT_EQ(scene->content->sizeDelta(), glm::vec2(0.0f, 146.0f));
    scene->OnButtonEraseMode(true);
    EXPECT_EQ(scene->textEraseMode->text(), "EraseMode \nOn");
    EXPECT_TRUE(scene->bEraseMode);
}

// The elixir value mixes grouping with a fraction: 2,500.4 is accepted and shown as 2,500. The
// time is kept as plain text, so a word that is no date passes as well.
TEST_F(EditSceneTest, OpeningAMapFillsTheHeaderAndTheDeckInTheCountMode) {
    defineKinds();
    write("Base One.xml", R"(<Map><Gold value="1234567"/><Elixir value="2,500.4"/>
        <Time value="yesterday"/><Building Type="0" Level="3"/>
        <Building Type="2" Level="2"/><Building Type="2" Level="3"/></Map>)");
    scene->OnButtonLoad("Base One");
    EXPECT_EQ(header(),
              "name:<color=yellow>Base One</color> - town level:<color=yellow>3</color> - "
              "gold:<color=yellow>1,234,567</color> - elixir:<color=yellow>2,500</color>");
    EXPECT_EQ(scene->SavedTime, "yesterday");
    EXPECT_FALSE(scene->InLoading);
    // Kind 2 allows MaxCount[3] = 30 at its highest level for town hall 3; two are placed.
    using E = std::tuple<int, int, std::string>;
    // The town hall's single allowance is used by the placed one, which leaves an empty text. The
    // two buildings of kind 2 have levels 2 and 3, but both are taken from its one entry at level
    // 3.
    EXPECT_EQ(deck(), (std::vector<E>{{0, 3, ""}, {1, 1, "x 5"}, {2, 3, "x 28"}}));
    EXPECT_EQ(scene->Items[0]->Background->color, UIEditItem::emptyColor());
    EXPECT_EQ(scene->Items[2]->Background->color, UIEditItem::countColor());
    EXPECT_EQ(scene->Items[2]->textLevel->text(), "Level 3");
    EXPECT_EQ(engine::GetRectTransform(scene->Items[1].get())->anchoredPosition(),
              glm::vec2(198.0f, 0.0f));
    EXPECT_EQ(scene->content->sizeDelta(), glm::vec2(396.0f, 146.0f));
    EXPECT_FALSE(UIDialogMessage::IsShow());

    // Remove all restores the counts; a level step wraps after the highest.
    scene->OnButtonRemoveAll();
    EXPECT_EQ(scene->Items[2]->Count, 30);
    scene->Items[2]->OnButtonLevelClicked();
    EXPECT_EQ(scene->Items[2]->Level, 1);
    scene->Items[2]->OnButtonLevelClicked();
    EXPECT_EQ(scene->Items[2]->Level, 2);
    // The two clicks above have brought this entry to level 2, the level passed here. The change
    // is added to the count, 30 - 4 = 26, and the text must follow it.
    scene->DeckItemAddCount(2, 2, -4);
    EXPECT_EQ(scene->Items[2]->textCount->text(), "x 26");
}

TEST_F(EditSceneTest, AMapThatCannotBeReadChangesNothing) {
    defineKinds();
    write("good.xml", R"(<m><Gold value="700"/><Building Type="0" Level="2"/></m>)");
    scene->OnButtonLoad("good");
    const std::string before = header();
    const auto deckBefore = deck();
    // Makes sure there is a filled deck to preserve; comparing two empty decks later would prove
    // nothing.
    ASSERT_EQ(deckBefore.size(), 3u);

    write("broken.xml", "<m><Gold value=\"1\"></m>");
    write("dtd.xml", "<!DOCTYPE m [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><m/>");
    // Here and in the next file a valid gold value stands before the part that fails. If values
    // were applied while reading, the header would show 5 in place of 700.
    write("level.xml", R"(<m><Gold value="5"/><Building Type="0" Level="9"/></m>)");
    write("number.xml", R"(<m><Gold value="5"/><Elixir value="12,34"/></m>)");
    std::ofstream(root / "App" / "outside.xml") << "<m><Gold value=\"9\"/></m>";
    struct Case {
        const char* name;
        std::string message;
    } const cases[] = {
        {"missing", "missing.xml Not found"},
        {"broken", "broken.xml: malformed XML"},
        {"dtd", "dtd.xml: XML with a DTD is not accepted"},
        {"level", "level.xml: town hall level 9 is out of range"},
        {"number", "number.xml: Elixir value is not a number"},
        {"../../outside", "../../outside.xml: not a map name"},
    };
    for (const Case& c : cases) {
        scene->OnButtonLoad(c.name);
        runFor(0.1);
        ASSERT_TRUE(UIDialogMessage::IsShow()) << c.name;
        // Searching backwards from position 0 tests for a prefix, so the box may show further
        // detail after the expected message.
        EXPECT_EQ(box()->Message->text().rfind(c.message, 0), 0u)
            << c.name << ": " << box()->Message->text();
        EXPECT_EQ(box()->Title->text(), "Error");
        EXPECT_EQ(header(), before) << c.name;
        EXPECT_EQ(deck(), deckBefore) << c.name;
        EXPECT_EQ(scene->Filename, "good");
        // The box is hidden and given time to go, so that one left over from this case cannot
        // satisfy the check of the next.
        UIDialogMessage::Hide();
        runFor(0.5);
    }
}

TEST_F(EditSceneTest, OpeningRemovesBuildingsAndUnitsButPlacesNone) {
    // The templates are registered before the building is added to the ground, so there is a real
    // building for the opened map to remove.
    defineKinds();
    RegisterBuildingTemplates();
    scene->ground->KBuildingAdd(gridtest::townRecord(3, 1, 10, 10, 2, "b1"));
    ASSERT_EQ(scene->ground->GetBuildingList().size(), 1u);
    int removals = 0;
    // The hook only counts the calls. The map lists two buildings, so an empty building list after
    // opening shows both that the old one went and that no new ones were placed.
    modeltest::HookGuard guard(EditSeams::removeAllUnits, [&] { ++removals; });
    write("m.xml", R"(<m><Building Type="0" Level="1"/><Building Type="2" Level="1"/></m>)");
    scene->OnButtonLoad("m");
    EXPECT_TRUE(scene->ground->GetBuildingList().empty());
    EXPECT_EQ(removals, 1);
    scene->OnButtonLoad("nothing-here");
    EXPECT_EQ(removals, 1);  // a refused map removes nothing
}

TEST_F(EditSceneTest, TheHeaderDialogChecksItsFieldsAndReadsGroupedNumbersBack) {
    defineKinds();
    UIDialogNew::Show(true);
    UIDialogNew* dialog = UIDialogNew::instance.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textTitle->text(), "New Map");
    EXPECT_EQ(dialog->IFMapLevel->text(), "1");
    dialog->IFMapName->setText("Spring");
    dialog->IFMapLevel->setText("2");
    dialog->IFMapGold->setText("1,500");
    dialog->IFMapElixir->setText("250");
    dialog->OnOk();
    EXPECT_EQ(header(),
              "name:<color=yellow>Spring</color> - town level:<color=yellow>2</color> - "
              "gold:<color=yellow>1,500</color> - elixir:<color=yellow>250</color>");
    // A new map at town hall 2: kind 2 reads MaxCount[1] = 10 at the two levels allowed.
    using E = std::tuple<int, int, std::string>;
    // Nothing is placed on a new map, so the town hall still has its allowance of one, unlike in
    // an opened map where its own building uses it up.
    EXPECT_EQ(deck(), (std::vector<E>{{0, 2, "x 1"}, {1, 1, "x 2"}, {2, 2, "x 10"}}));

    // Edit mode shows the grouped values; OK reads them back unchanged.
    runFor(1.0);
    // Set directly on the scene, so the dialog has to format the number for its field and then
    // parse its own commas when OK is pressed.
    scene->Gold = 1234567;
    UIDialogNew::Show(false);
    EXPECT_EQ(dialog->textTitle->text(), "Edit Map");
    EXPECT_EQ(dialog->IFMapGold->text(), "1,234,567");
    dialog->OnOk();
    EXPECT_EQ(scene->Gold, 1234567.0);
    EXPECT_EQ(scene->Elixir, 250.0);

    // Fields that fail change nothing and keep the dialog open.
    runFor(1.0);
    // The columns are name, level, gold and elixir, and each row spoils just one of them. Level 0
    // lies below the range and level 5 above the four levels of the town hall; 1,2 is grouped
    // wrongly.
    const char* const bad[][4] = {{"../up", "1", "0", "0"},  {"Fine", "0", "0", "0"},
                                  {"Fine", "5", "0", "0"},   {"Fine", "x", "0", "0"},
                                  {"Fine", "1", "1,2", "0"}, {"Fine", "1", "0", "lots"}};
    for (const auto& fields : bad) {
        UIDialogNew::Show(true);
        dialog->IFMapName->setText(fields[0]);
        dialog->IFMapLevel->setText(fields[1]);
        dialog->IFMapGold->setText(fields[2]);
        dialog->IFMapElixir->setText(fields[3]);
        dialog->OnOk();
        // The name, level and deck of the earlier map Spring must survive each refusal. The dialog
        // is shown afresh in every round, so the close check concerns this OK alone.
        EXPECT_EQ(scene->Filename, "Spring") << fields[0] << fields[1];
        EXPECT_EQ(scene->TownHallLevel, 2);
        EXPECT_EQ(scene->Items.size(), 3u);
        EXPECT_FALSE(dialog->closePending());
        runFor(0.1);
        EXPECT_TRUE(UIDialogMessage::IsShow());
        UIDialogMessage::Hide();
        runFor(0.5);
    }
}

TEST_F(EditSceneTest, TheFileListShowsTheMapsAndOpensTheOneClicked) {
    // Each map's gold equals its number, so the gold value later proves which file was opened. The
    // text file written after them must be filtered out by the mask.
    for (int i = 0; i < 10; ++i)
        write("map" + std::to_string(i) + ".xml",
              "<m><Gold value=\"" + std::to_string(i) + "\"/></m>");
    write("notes.txt", "not a map");
    scene->OnButtonOpen();
    UIDialogFile* dialog = UIDialogFile::instance.get();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back("map" + std::to_string(i));
    EXPECT_EQ(dialog->rowNames(), names);
    // Rows are 40 high: ten of them make 400, and the row at index 3 starts at -3 x 40 = -120.
    EXPECT_FLOAT_EQ(dialog->trContent->sizeDelta().y, 400.0f);
    engine::Transform* row = dialog->trContent->GetChild(3);
    EXPECT_FLOAT_EQ(row->localPosition().y, -120.0f);
    // Showing it again replaces the rows.
    UIDialogFile::Show(scene->strMapsPath, SceneEdit::kMapMask);
    // Time passes before the children are counted, so that the replaced rows are gone and ten
    // remain, not twenty. The row to press is then fetched anew, because the pointer taken above
    // belonged to the old rows.
    runFor(0.1);
    EXPECT_EQ(dialog->trContent->childCount(), 10);
    dialog->trContent->GetChild(7)->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(scene->Filename, "map7");
    EXPECT_EQ(scene->Gold, 7.0);
    EXPECT_TRUE(dialog->closePending());
}

TEST_F(EditSceneTest, TheEditorAsksTheServerForTheDefinitionsWhenItOpens) {
    // The request has already gone out during SetUp, so nothing needs to be triggered here.
    EXPECT_EQ(server().count("getKorvelinDatabaseRequest"), 1u);
    auto ids =
        std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 1, 2});
    // The list carries ids only. The frame after it sends one request per id, which gives the
    // three counted below.
    ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventBuildingListArrived, ids));
    engine().step();
    EXPECT_EQ(server().count("getKorvelinBuildingByIDRequest"), 3u);
    // The answers arrive in any order; the kinds are kept by id.
    const auto records = kindRecords();
    for (int i : {2, 0, 1})
        gametest::RaiseKCommEvent(
            KComm::KEventBuildingArrived,
            std::make_shared<const Record>(gridtest::parse<Record>(records[i])));
    engine().step();
    ASSERT_EQ(TBDatabase::GetBuildingCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TBDatabase::instance->Buildings[i]->ID, i);
    auto kind = TBDatabase::GetBuildingType(2);
    ASSERT_EQ(kind->Defs.size(), 3u);
    EXPECT_EQ(kind->Defs[2]->TownHallLevelRequired, 3);
    // Defs counts from 0, so index 1 is level 2 with its price of 100 x 2, while BuildPrice is
    // looked up by the price type 1 from the record.
    EXPECT_EQ(kind->Defs[1]->BuildPrice[1], 200);
    EXPECT_EQ(kind->GetMaxLevelByTownLevel(2), 2);
    EXPECT_EQ(kind->GetMaxCount(4), 40);
    EXPECT_TRUE(scene->Reset(4));
    // A refused level leaves the earlier one in place, hence the 4 checked next.
    EXPECT_FALSE(scene->Reset(5));  // the town hall has four levels
    EXPECT_EQ(scene->TownHallLevel, 4);
}

TEST_F(EditSceneTest, DefinitionsFromTheReceiveThreadAreTakenOnTheNextFrame) {
    const auto records = kindRecords();
    // The list and all three records are raised before any frame runs, so the answers are already
    // waiting when the main thread first handles the list.
    std::thread receive([&] {
        gametest::RaiseKCommEvent(
            KComm::KEventBuildingListArrived,
            std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 1, 2}));
        for (const std::string& json : records)
            gametest::RaiseKCommEvent(
                KComm::KEventBuildingArrived,
                std::make_shared<const Record>(gridtest::parse<Record>(json)));
    });
    // Joining first means every event has been raised before the checks, so the zero count below
    // is not a matter of timing.
    receive.join();
    EXPECT_EQ(TBDatabase::GetBuildingCount(), 0);  // nothing before the main thread's frame
    engine().step();
    EXPECT_EQ(TBDatabase::GetBuildingCount(), 3);
    // Having the answers already does not suppress the requests: one still goes out for each id in
    // the list.
    EXPECT_EQ(server().count("getKorvelinBuildingByIDRequest"), 3u);
    EXPECT_EQ(scene->definitions->received(), 3);
}

}  // namespace

namespace {

TEST_F(EditSceneTest, ATouchRemembersTheBuildingUnderIt) {
    RegisterBuildingTemplates();
    Building* building =
        scene->ground->KBuildingAdd(gridtest::townRecord(3, 1, 10, 10, 2, "b1")).building.get();
    ASSERT_NE(building, nullptr);
    // The tagged collider sits on a child of the building, so the touch has to find its way from
    // the object hit up to the building that owns it.
    engine::GameObject* center = engine::GameObject::Create("Hit", building->transform());
    center->setTag("Building");
    center->AddComponent<engine::SphereCollider>()->setRadius(1.0f);
    engine::GameObject* other = engine::GameObject::Create("Rock");
    other->transform()->setPosition({50, 0, 0});
    other->AddComponent<engine::SphereCollider>()->setRadius(1.0f);
    // A frame runs between creating the colliders and casting rays at them.
    engine().step();
    const glm::vec3 at = center->transform()->position();

    // The ray starts 10 above the centre and points straight down, so it meets the sphere of
    // radius 1 after 9 units.
    scene->OnTouchDown(engine::Ray(at + glm::vec3(0, 10, 0), {0, -1, 0}));
    EXPECT_EQ(scene->MouseClickedBuilding.get(), building);
    // Untagged objects do not count: nothing is remembered.
    scene->OnTouchDown(engine::Ray({50, 10, 0}, {0, -1, 0}));
    EXPECT_EQ(scene->MouseClickedBuilding.get(), nullptr);
}

}  // namespace
