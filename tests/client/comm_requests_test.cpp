// Every game call of the connection manager and the JSON it puts on the wire, end to end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/comm/kcomm_manager.h"
#include "client/comm/utf8_text.h"
#include "engine/core/scene_manager.h"
#include "net/messages/json_reader.h"
#include "tests/client/comm_support.h"

namespace {

using namespace commtest;

// Makes a square placement: `size` is used for both sides of the tile area. The default parent
// suits ordinary buildings, and the airship rows override it because their slot is read from the
// parent's name.
KBuildingPlacement building(int typeId, std::string uniqueId, glm::vec3 centre, float size,
                            std::string parent = "Buildings") {
    KBuildingPlacement b;
    b.typeId = typeId;
    b.uniqueId = std::move(uniqueId);
    b.worldCentre = centre;
    b.tileSize = glm::vec2(size, size);
    b.parentName = std::move(parent);
    return b;
}

// Runs a real KCommManager against the scripted server. The base fixture supplies server, scene
// and engine, while the KComm it made is dropped in favour of the manager's own, so each test
// starts with `manager` already connected.
class ManagerRequests : public CommEndToEnd {
  protected:
    void SetUp() override {
        CommEndToEnd::SetUp();
        comm.reset();  // the manager makes its own
        KCommSettings settings;
        settings.address = "127.0.0.1";
        settings.port = server.port();
        settings.options = fastOptions();
        // A frozen clock makes the log-in timestamp exact enough to compare as text.
        settings.now = [] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
        };
        // The one-hour offset must show up in the log-in rows: 1700000000 + 3600 = 1700003600.
        settings.zone = ClientTimeZone::fixed(3600);
        // The component is created without arguments, so address, port and clock can reach it only
        // through these defaults. They have to be in place before AddComponent.
        KComm::setDefaultSettings(settings);
        // A manager created while another one holds `instance` stays inert, so the slot is emptied
        // first to let this one claim it.
        KCommManager::instance.store(nullptr);
        manager = engine::GameObject::Create("KCommManager")->AddComponent<KCommManager>();
        auto connected = std::make_shared<Counter>();
        // Subscribed before initServer, since the event is raised on the receive thread and could
        // otherwise fire before anyone listens.
        const engine::Connection listening =
            KComm::KEventConnected.subscribe(KComm::KConnected::bind<&Counter::hit>(connected));
        ASSERT_TRUE(manager->initServer());
        // No test may send before the session is answered. Waiting for the event here also keeps
        // handshake traffic from being mixed up with a test's own requests.
        ASSERT_TRUE(waitUntil([&] { return connected->count.load() == 1; }));
    }
    // Closes the manager while the server is still running, because the base TearDown stops it.
    // The base skips its own close, as `comm` was reset in SetUp.
    void TearDown() override {
        // A test may have closed the manager itself. `instance` is then null and the pointer is
        // not touched again.
        if (KCommManager::instance.load() == manager)
            manager->closeConnection();
        engine.step();
        // The defaults are static, so they are put back to keep this test's port and clock out of
        // later tests.
        KComm::setDefaultSettings(KCommSettings{});
        CommEndToEnd::TearDown();
    }

    // The JSON of the next request frame after `from`, whatever its root key.
    std::string nextRequest(std::size_t from) {
        // `from` is a frame count taken before the call under test, so earlier requests cannot
        // match. Frames with an empty root key are passed over.
        auto frame = server.waitForFrame(
            [](const testsupport::ReceivedFrame& f) { return !f.rootKey.empty(); }, kWait, from);
        // On a timeout the placeholder text fails the caller's comparison with a readable message,
        // where dereferencing the empty result would not.
        return frame ? frame->json : std::string("<none>");
    }

    KCommManager* manager = nullptr;
};

// One call and the exact text expected for it. The comparison is on the string, so field order and
// number format count as well as values. std::function is needed because some rows capture locals
// of the test.
struct RequestRow {
    const char* name;
    std::function<void(KCommManager&)> call;
    const char* json;
};

// Sends every row over the same connection and compares the whole frame. Arguments that do not
// reach the wire show up too: the database call is given 7 and still sends "0", as a string, while
// the user map sends 0 as a number.
TEST_F(ManagerRequests, EachGameCallPutsItsFieldsOnTheWire) {
    // With this flag off the tutorial row would send nothing and time out.
    KPlayerData::b_needTutorial = true;
    // The country goes out with both kinds of log-in. Mail and password go out only when
    // loginToServer gets a null login, and the account log-in sends them empty.
    KPlayerData::setCountryID("DE");
    KPlayerData::setMail("player@example.net");
    KPlayerData::setPassword("hunter2");

    KorvelinGameComm::JsonDocument sideJson;
    ASSERT_TRUE(sideJson.parse(R"({"sideQuestId":3})"));
    const kcomm_types::SideQuest side(sideJson.root());
    // The id is larger than 32 bits can hold, so the claim row fails if it is narrowed anywhere on
    // its way to the JSON.
    const kcomm_types::MainQuest main(9'000'000'000LL, std::string("Main"), std::nullopt);
    KLogin login;
    login.loginName = "Korvel";
    login.loginID = "g-123";
    // Differs from the 90 that the mail log-in sends, which shows that the account row takes its
    // build number from this object.
    login.appBuildVersion = 91;

    // 1 700 000 000 s plus the zone's 3600 s.
    const std::vector<RequestRow> rows = {
        {"database", [](KCommManager& m) { m.getKorvelinDatabaseRequest(7); },
         R"({"getKorvelinDatabaseRequest":{"locVersion":"0"}})"},
        {"user map", [](KCommManager& m) { m.getKorvelinUserMap(); },
         R"({"getUserMapRequest":{"locVersion":0}})"},
        {"building by id", [](KCommManager& m) { m.getKorvelinBuildingByID(12); },
         R"({"getKorvelinBuildingByIDRequest":{"buildingID":12}})"},
        {"shop", [](KCommManager& m) { m.getShopCategoies(); }, R"({"getShopRequest":{}})"},
        {"building info", [](KCommManager& m) { m.getBuildingInfoByID("b-1"); },
         R"({"getBuildingInfoByIdRequest":{"buildingUniqueId":"b-1"}})"},
        {"start construction",
         [](KCommManager& m) {
             // The second component of the tile position is sent as z, and the flag for gems
             // becomes the number 1.
             m.startConstruction(5, "u-1", true, {3, -4}, 0, "e");
         },
         R"({"startConstructionRequest":{"id":5,"type":0,"uniqueId":"u-1","withGem":1,)"
         R"("tilePos":{"x":3,"z":-4},"echo":"e"}})"},
        {"new 2x2 building at (10, 4)",
         [](KCommManager& m) {
             // The centre becomes a corner tile by taking half the size from x and adding it to z:
             // 10 - 1 = 9 and 4 + 1 = 5. The height is not sent.
             m.startConstructionWithBuilding(building(7, "", {10.0F, 0.06F, 4.0F}, 2.0F), false,
                                             false, KComm::eAO_BUILDING, "");
         },
         R"({"startConstructionRequest":{"id":7,"type":0,"uniqueId":"","withGem":0,)"
         R"("tilePos":{"x":9,"z":5},"echo":""}})"},
        {"upgrade of a 1x1 building at (-1, 0): toward zero",
         [](KCommManager& m) {
             // Half a tile gives x = -1.5 and z = 0.5, which are cut to -1 and 0; rounding down
             // would give x = -2. An upgrade sends id 0 and names the building by its unique id.
             m.startConstructionWithBuilding(building(3, "b-3", {-1.0F, 0.06F, 0.0F}, 1.0F), true,
                                             true, KComm::eAO_BUILDING, "");
         },
         R"({"startConstructionRequest":{"id":0,"type":0,"uniqueId":"b-3","withGem":1,)"
         R"("tilePos":{"x":-1,"z":0},"echo":""}})"},
        {"size with a fraction counts whole tiles",
         [](KCommManager& m) {
             // The size 3.7 counts as 3 tiles: 5.5 - 1.5 = 4 and -2.5 + 1.5 = -1. Using 3.7 itself
             // would give 3.65 and -0.65, so tile (3, 0).
             m.startConstructionWithBuilding(building(4, "", {5.5F, 0.0F, -2.5F}, 3.7F), false,
                                             false, KComm::eAO_BUILDING, "");
         },
         R"({"startConstructionRequest":{"id":4,"type":0,"uniqueId":"","withGem":0,)"
         R"("tilePos":{"x":4,"z":-1},"echo":""}})"},
        {"airship in slot s3",
         [](KCommManager& m) {
             // For this type the map position is ignored. The parent "s3" gives x = 3, and z is
             // the fixed -1000.
             m.startConstructionWithBuilding(building(28, "", {30.0F, 0.0F, 30.0F}, 2.0F, "s3"),
                                             false, false, KComm::eAO_BUILDING, "");
         },
         R"({"startConstructionRequest":{"id":28,"type":0,"uniqueId":"","withGem":0,)"
         R"("tilePos":{"x":3,"z":-1000},"echo":""}})"},
        {"airship under s9 is slot 0",
         [](KCommManager& m) {
             // Only the second flag is set here, which tells the two apart: it turns the id into
             // 0, while withGem stays 0 because that follows the first flag.
             m.startConstructionWithBuilding(building(28, "ship-9", {1.0F, 0.0F, 1.0F}, 2.0F, "s9"),
                                             false, true, KComm::eAO_BUILDING, "");
         },
         R"({"startConstructionRequest":{"id":0,"type":0,"uniqueId":"ship-9","withGem":0,)"
         R"("tilePos":{"x":0,"z":-1000},"echo":""}})"},
        {"unit upgrade echoes its building",
         [](KCommManager& m) {
             // For a unit the last argument becomes the uniqueId and the building's own id moves
             // to echo. The tile is (0, 0) although the building stands elsewhere, and id is 0
             // even with the upgrade flag off.
             m.startConstructionWithBuilding(building(9, "lab-1", {10.0F, 0.0F, 4.0F}, 3.0F), false,
                                             false, KComm::eAO_ARMY, "unit-9");
         },
         R"({"startConstructionRequest":{"id":0,"type":1,"uniqueId":"unit-9","withGem":0,)"
         R"("tilePos":{"x":0,"z":0},"echo":"lab-1"}})"},
        {"skill upgrade",
         [](KCommManager& m) {
             // Skills swap the ids in the same way as units, under type 2. Both flags are on here,
             // and only withGem changes the output.
             m.startConstructionWithBuilding(building(10, "spell-1", {0.0F, 0.0F, 0.0F}, 3.0F),
                                             true, true, KComm::eAO_SKILL, "skill-2");
         },
         R"({"startConstructionRequest":{"id":0,"type":2,"uniqueId":"skill-2","withGem":1,)"
         R"("tilePos":{"x":0,"z":0},"echo":"spell-1"}})"},
        {"abort", [](KCommManager& m) { m.abortConstruction("b-1", 2); },
         R"({"abortConstructionRequest":{"uniqueId":"b-1","type":2}})"},
        {"speed up", [](KCommManager& m) { m.speedUpConstruction("b-2", 3); },
         R"({"speedUpConstructionRequest":{"uniqueId":"b-2","type":3}})"},
        {"speed-up price", [](KCommManager& m) { m.getSUGemCount("b-3", 1); },
         R"({"getSUGemCountRequest":{"uniqueId":"b-3","type":1}})"},
        {"harvest", [](KCommManager& m) { m.harvestProducts("mine-1"); },
         R"({"productsHarvestRequest":{"buildingUniqueId":"mine-1"}})"},
        {"move a 2x2 building to (10, 4)",
         [](KCommManager& m) {
             // Uses the same centre-to-corner rule as a new building, so (10, 4) with size 2 again
             // gives (9, 5), this time under newTilePos.
             m.changePosition(building(7, "b-4", {10.0F, 0.06F, 4.0F}, 2.0F));
         },
         R"({"changePositionRequest":{"buildingUniqueId":"b-4","newTilePos":{"x":9,"z":5}}})"},
        {"attacker objects", [](KCommManager& m) { m.getListOfAttackerObjects(2); },
         R"({"getListOfAttackerObjectsRequest":{"type":2}})"},
        {"attacker info", [](KCommManager& m) { m.getDefaultAttackerInfoRequest("u-1", 1); },
         R"({"getDefaultAttackerInfoRequest":{"uniqueId":"u-1","type":1}})"},
        {"attacker upgrade", [](KCommManager& m) { m.getUpgradeAttackerInfoRequest("s-1", 2); },
         R"({"getUpgradeAttackerInfoRequest":{"uniqueId":"s-1","type":2}})"},
        {"current armies", [](KCommManager& m) { m.getCurrentArmiesRequest("ship-1"); },
         R"({"getCurrentArmiesRequest":{"shipUniqueId":"ship-1"}})"},
        {"army list", [](KCommManager& m) { m.getListOfArmiesRequest("ship-2"); },
         R"({"getListOfArmiesRequest":{"shipUniqueId":"ship-2"}})"},
        {"training", [](KCommManager& m) { m.startTraining(4, "ship-3", true); },
         R"({"startTrainingRequest":{"shipUniqueId":"ship-3","withGem":1,"armyId":4,)"
         R"("trainMaxTrainable":0}})"},
        {"find opponent", [](KCommManager& m) { m.findOpponent(true); },
         R"({"findOpponentRequest":{"withGem":1}})"},
        {"view a base", [](KCommManager& m) { m.getOpponentMap(77, true); },
         R"({"getOpponentMapRequest":{"opponentId":77,"isView":1}})"},
        {"army", [](KCommManager& m) { m.getArmy(); }, R"({"getArmyRequest":{}})"},
        {"start attack", [](KCommManager& m) { m.startAttack(); }, R"({"startAttackRequest":{}})"},
        {"report",
         [](KCommManager& m) {
             // destroyUnit is left at its default and must still be sent, as 0. The unit's id is
             // sent as well, so the ids do not depend on their flags.
             KAttackReport report;
             report.useSkill = true;
             report.destroyBuilding = true;
             report.skill_uniqeid = "sk";
             report.unit_uniqeid = "un";
             report.building_uniqeid = "bu";
             m.reportAttackState(report);
         },
         R"({"reportAttackStateRequest":{"useSkill":1,"destroyUnit":0,"destroyBuilding":1,)"
         R"("skill":{"uniqueId":"sk"},"unit":{"uniqueId":"un"},"building":{"uniqueId":"bu"}}})"},
        {"units in ships", [](KCommManager& m) { m.getUnitCountInShips(); },
         R"({"getUnitCountInShipsRequest":{}})"},
        {"quit attack", [](KCommManager& m) { m.quitAttack(); }, R"({"quitAttackRequest":{}})"},
        {"nickname", [](KCommManager& m) { m.setName("Korvelin", true); },
         R"({"setNicknameRequest":{"nickname":"Korvelin","keepCalm":1}})"},
        {"tutorial step while the tutorial runs",
         [](KCommManager& m) { m.getTutorialObject(true); },
         R"({"getTutorialObjectRequest":{"saveState":1}})"},
        {"ranking: places 1 to 50, country 0", [](KCommManager& m) { m.getRankedUsers(); },
         R"({"getRankedUsersRequest":{"from":"1","to":50,"countryId":"0"}})"},
        {"quests", [](KCommManager& m) { m.getQuests(); }, R"({"getListOfQuestsRequest":{}})"},
        {"gender", [](KCommManager& m) { m.setGenderForDragon(1); },
         R"({"setGenderRequest":{"gender":1}})"},
        {"claim", [&](KCommManager& m) { m.ClaimQuestRewards(main, side); },
         R"({"claimQuestRewardRequest":{"mainQuestId":9000000000,"sideQuestId":3}})"},
        {"account log-in", [&](KCommManager& m) { m.loginToServer(&login); },
         R"({"loginRequest":{"mail":"","password":"","clientTimestamp":1700003600,)"
         R"("loginName":"Korvel","loginId":"g-123","deviceType":1,"countryId":"DE",)"
         R"("appBuildVersion":91}})"},
        {"mail log-in", [](KCommManager& m) { m.loginToServer(nullptr); },
         R"({"loginRequest":{"mail":"player@example.net","password":"hunter2",)"
         R"("clientTimestamp":1700003600,"loginName":"","loginId":"","deviceType":1,)"
         R"("countryId":"DE","appBuildVersion":90}})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before the call, so the search starts behind all frames of earlier rows. Each row
        // waits for its request before the next one starts, which keeps rows from seeing each
        // other's frames.
        const std::size_t from = server.frameCount();
        row.call(*manager);
        EXPECT_EQ(nextRequest(from), row.json);
    }
}

// Silence cannot be waited for directly, so each silent call is followed by a known request.
// Frames arrive in the order they were sent, so anything the silent call did send would be found
// first and fail the comparison.
TEST_F(ManagerRequests, CallsThatSendNothing) {
    // The argument `true` alone does not make getTutorialObject send; this flag must be on as
    // well.
    KPlayerData::b_needTutorial = false;
    const std::vector<std::pair<const char*, std::function<void(KCommManager&)>>> silent = {
        {"tutorial step without a tutorial", [](KCommManager& m) { m.getTutorialObject(true); }},
        {"army training through the construction call",
         [](KCommManager& m) {
             // Training has its own request, startTraining, so this kind must produce no
             // construction request.
             m.startConstructionWithBuilding(building(9, "b-1", {0.0F, 0.0F, 0.0F}, 2.0F), false,
                                             false, KComm::eAO_ARMY_TRAINING, "u");
         }},
        {"unknown object kind",
         [](KCommManager& m) {
             // 7 stands for a kind the manager does not handle. It must be dropped, not sent with
             // a made-up type.
             m.startConstructionWithBuilding(building(9, "b-1", {0.0F, 0.0F, 0.0F}, 2.0F), false,
                                             false, 7, "u");
         }},
    };
    for (const auto& [name, call] : silent) {
        SCOPED_TRACE(name);
        const std::size_t from = server.frameCount();
        call(*manager);
        manager->getQuests();  // a marker: it must be the next request
        EXPECT_EQ(nextRequest(from), R"({"getListOfQuestsRequest":{}})");
    }
}

// Guards the manager's lifetime: it was created in the scene that is being replaced, and must keep
// both its object and its open connection.
TEST_F(ManagerRequests, TheManagerAndItsConnectionSurviveASceneLoad) {
    engine::SceneManager::Register("Next", [] { engine::GameObject::Create("Other"); });
    engine::SceneManager::LoadScene("Next");
    // The checks come after a step, so the load has had a frame to take effect.
    engine.step();
    ASSERT_EQ(KCommManager::instance.load(), manager);
    EXPECT_FALSE(manager->isDestroyed());
    ASSERT_TRUE(manager->isServer());
    // The flag alone could be stale. A request that arrives at the server proves the connection
    // still carries data.
    const std::size_t from = server.frameCount();
    manager->getRankedUsers();
    EXPECT_EQ(nextRequest(from),
              R"({"getRankedUsersRequest":{"from":"1","to":50,"countryId":"0"}})");
}

// Only the manager that claimed `instance` owns a connection. The first half checks that a second
// one can neither send nor disturb the first, and the second half checks what closing the owner
// leaves behind.
TEST_F(ManagerRequests, ALaterManagerStaysInertAndClosingTwiceDoesNothing) {
    auto* later = engine::GameObject::Create("Second")->AddComponent<KCommManager>();
    EXPECT_EQ(KCommManager::instance.load(), manager);
    EXPECT_EQ(later->Comm(), nullptr);
    EXPECT_FALSE(later->isServer());
    const std::size_t from = server.frameCount();
    // Must send nothing. The shop request further down is the marker for it, chosen to differ from
    // a quest request so that a leaked one would be recognised.
    later->getQuests();
    later->closeConnection();
    EXPECT_EQ(KCommManager::instance.load(), manager) << "an inert copy changes nothing";
    manager->getShopCategoies();
    EXPECT_EQ(nextRequest(from), R"({"getShopRequest":{}})");

    ASSERT_TRUE(manager->isServer());
    // Closing the owner clears `instance`, drops its KComm and destroys the component. TearDown
    // then finds `instance` null and does not close again.
    manager->closeConnection();
    EXPECT_EQ(KCommManager::instance.load(), nullptr);
    EXPECT_EQ(manager->Comm(), nullptr);
    EXPECT_TRUE(manager->isDestroyed());
    manager->closeConnection();  // no KComm any more: nothing happens
}

// Valid sequences of one to four bytes pass unchanged. In a bad sequence every single byte is
// replaced by U+FFFD (EF BF BD), so a three-byte surrogate gives three replacements, not one.
TEST(Utf8ReadBack, KeepsValidTextAndReplacesStrayBytes) {
    // The literals around \xFF are split because a hex escape takes in all hex digits that follow,
    // and the letter b is one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Korvelin", "Korvelin"},
        {"K\xC3\xB8rv \xE2\x82\xAC \xF0\x9F\x90\x89", "K\xC3\xB8rv \xE2\x82\xAC \xF0\x9F\x90\x89"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},                                  // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ReadBackAsUtf8(in), out) << in;
}

}  // namespace
