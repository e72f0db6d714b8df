// The building registry: server records checked before they touch the grid (property test),
// the cancelled-construction hand-off from the receive thread, wall pieces beside walls,
// selection, deletion, battle creation and the queries.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/building/building_seams.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/services/be_tween.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "tests/client/kcomm_test_door.h"
#include "tests/game/grid_support.h"

namespace {

using gridtest::GridRig;
using gridtest::opponentRecord;
using gridtest::serverPosOf;
using gridtest::townRecord;

// Every tile holds either nothing or a landed building whose footprint covers it, and every
// landed building that takes tiles holds its whole footprint, inside the grid.
void expectConsistentCells(const BEGround& g, SceneType scene) {
    // GridSize.x bounds both loops, so the check takes the grid to be square.
    const int side = static_cast<int>(g.GridSize.x);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            if (const Building* b = g.GetBuilding(x, z)) {
                // The footprint is half-open: a 2-wide building at x 5 covers 5 and 6, and finding
                // its pointer at 7 fails the upper bound. A pointer left behind after a move or a
                // deletion would show up here.
                ASSERT_TRUE(b->Landed);
                ASSERT_GE(x, b->tilePos.x);
                ASSERT_LT(x, b->tilePos.x + b->tileSize.x);
                ASSERT_GE(z, b->tilePos.y);
                ASSERT_LT(z, b->tilePos.y + b->tileSize.y);
            }
    // Battle and view place server buildings wherever the server says, overlapping or not;
    // the town lands a building only on free tiles.
    for (const auto& entry : g.Buildings) {
        const Building& b = *entry.building;
        if (scene != SceneType::Town)
            break;
        if (!b.Landed || Building::IsFixedPlace(b.ID) ||
            (Building::IsTrap(b.ID) && scene != SceneType::Town))
            continue;
        // The first direction above goes from tile to building, this one from building to tiles.
        // Only the corner is asked about the grid's bounds; the loops then want this very building
        // in its whole footprint, so two landed buildings sharing a tile fail, because a tile
        // returns one pointer.
        ASSERT_TRUE(g.ContainsTile(static_cast<int>(b.tilePos.x), static_cast<int>(b.tilePos.y)));
        for (int i = 0; i < b.tileSize.y; ++i)
            for (int j = 0; j < b.tileSize.x; ++j)
                ASSERT_EQ(g.GetBuilding(static_cast<int>(b.tilePos.x) + j,
                                        static_cast<int>(b.tilePos.y) + i),
                          &b);
    }
}

bool knownKind(int id) {
    // The ids the registry is expected to accept, written out here so that the expectation does
    // not lean on the code under test. The gaps are 1, 11, 27 and everything above 30 except 9999;
    // the generator below draws its bad ids from those gaps and from negative values.
    const std::set<int> known = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15,  16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 9999};
    return known.count(id) > 0;
}

// What a record must satisfy to be placed on a 40 x 40 grid.
bool placeable(int id, int level, int x, int z, int size) {
    // Levels 0 to 10 are accepted, both ends included.
    if (!knownKind(id) || level < 0 || level > 10)
        return false;
    // A kind with a fixed place is judged by its size alone, and size 0 is allowed. Its position
    // is ignored, which is why the battle test can create id 28 at x -1000.
    if (Building::IsFixedPlace(id))
        return size >= 0 && size <= 40;
    if (size < 1 || size > 40)
        return false;
    // Widened before adding, because x and z may be INT_MAX or INT_MIN and the sum would overflow
    // an int.
    const long long tx = static_cast<long long>(x) + 20;
    // Server coordinates are centred on the grid, and z names the far edge of the footprint, so
    // the size is subtracted. With size 2, z 20 gives tile 38 and 38 + 2 = 40 just fits, while z
    // 21 gives 39 and ends at 41, outside.
    const long long tz = static_cast<long long>(z) - size + 20;
    return tx >= 0 && tz >= 0 && tx + size <= 40 && tz + size <= 40;
}

int pickFrom(engine::RandomGenerator& r, std::initializer_list<int> values) {
    // The result is used as an index, so this relies on range leaving out its upper bound. The
    // list must not be empty.
    const int i = r.range(0, static_cast<int>(values.size()));
    return *(values.begin() + i);
}

class InvalidRecords : public ::testing::TestWithParam<SceneType> {};

// Compares the registry with placeable() on 600 random records, all added to one grid so that
// later ones meet tiles already taken.
TEST_P(InvalidRecords, AreLoggedAndSkippedAndNeverWriteOutsideTheGrid) {
    const SceneType scene = GetParam();
    // A fixed seed per scene makes a failing run repeatable, while the scenes still get different
    // records.
    engine::RandomGenerator random(0xBAD5EED + static_cast<int>(scene));
    GridRig rig(scene);
    std::size_t expected = 0;
    std::size_t skipped = 0;
    for (int n = 0; n < 600; ++n) {
        // About one id in three comes from the bad list. Level, size, x and z are spoiled less
        // often and independently, so a record can be wrong in several ways at once and good
        // records stay frequent enough to fill the grid.
        const int id = random.range(0, 3) == 0
                           ? pickFrom(random, {-5, 1, 11, 27, 31, 10000, INT_MIN, INT_MAX})
                           : pickFrom(random, {0, 2, 3, 4, 9, 16, 24, 28, 29, 9999});
        const int level = random.range(0, 4) == 0 ? pickFrom(random, {-1, -100, 11, INT_MAX})
                                                  : random.range(0, 11);
        const int size = random.range(0, 5) == 0 ? pickFrom(random, {-3, 0, 41, 1000, INT_MIN})
                                                 : random.range(1, 5);
        // The ordinary range also reaches slightly past the edge: x -22 gives tile -2, and x 19
        // with size 2 ends at 41. Near misses are therefore tested along with the extreme values.
        const int x = random.range(0, 6) == 0 ? pickFrom(random, {INT_MIN, INT_MAX, -21, 20, -1000})
                                              : random.range(-22, 22);
        const int z = random.range(0, 6) == 0 ? pickFrom(random, {INT_MIN, INT_MAX, 21, -20, 1000})
                                              : random.range(-22, 23);
        // A fresh id for each record keeps duplicate ids out of this test.
        const std::string uid = "r" + std::to_string(n);
        const auto entry =
            scene == SceneType::Town
                ? rig.ground->KBuildingAdd(townRecord(id, level, x, z, size, uid))
                : rig.ground->KOpponentBuildingAdd(opponentRecord(id, level, x, z, size, uid));
        // Overlap plays no part in the expectation. A town record whose tiles are taken must still
        // return a building and be registered; it just does not land, and expectConsistentCells
        // skips it.
        const bool ok = placeable(id, level, x, z, size);
        ASSERT_EQ(static_cast<bool>(entry.building), ok)
            << "id " << id << " level " << level << " at " << x << "," << z << " size " << size;
        expected += ok;
        skipped += !ok;
        // A refused record must leave no entry behind, so the size follows the accepted count
        // exactly.
        ASSERT_EQ(rig.ground->Buildings.size(), expected);
        // The full scan visits 1600 tiles, so it runs on every fiftieth record and once more at
        // the end.
        if (n % 50 == 0)
            expectConsistentCells(*rig.ground, scene);
    }
    expectConsistentCells(*rig.ground, scene);
    // These two guard the test itself: a change to the generator that made nearly all records
    // good, or nearly all bad, would otherwise pass while proving little.
    EXPECT_GT(skipped, 100u);
    EXPECT_GT(expected, 100u);
    // One log line for a refused record, neither none nor several.
    EXPECT_EQ(rig.log.count("skipped"), skipped);
}

INSTANTIATE_TEST_SUITE_P(Scenes, InvalidRecords,
                         ::testing::Values(SceneType::Town, SceneType::Battle, SceneType::View));

// ---- the cancelled construction ----

kcomm_types::List<kcomm_types::Material> noRefunds() {
    // An empty list rather than a null one, so a handler can walk it and find nothing to refund.
    return std::make_shared<const std::vector<kcomm_types::Material>>();
}

// A town with three running jobs that an abort must treat differently: a building at level 0 that
// was never finished, an upgrade of a level 2 building, and a unit job inside a building. The
// tests raise the event, let frames pass and look at what is left.
class AbortHandOff : public ::testing::Test {
  protected:
    void SetUp() override {
        // Turns a tile into server coordinates, the reverse of the sum in placeable(): tile (2, 2)
        // with size 2 becomes x -18, z -16.
        const auto [x1, z1] = serverPosOf(2, 2, 2, 40, 40);
        fresh = rig.ground
                    ->KBuildingAdd(townRecord(3, 0, x1, z1, 2, "new1",
                                              R"(,"upgrade":{"timeLeft":30.7,"timeTotal":60.2})"))
                    .building.get();
        const auto [x2, z2] = serverPosOf(10, 10, 3, 40, 40);
        upgrading = rig.ground
                        ->KBuildingAdd(townRecord(4, 2, x2, z2, 3, "old1",
                                                  R"(,"upgrade":{"timeLeft":5,"timeTotal":100})"))
                        .building.get();
        // This job hangs under attackerUpgrade and has its own id, unit7, separate from the
        // building's id, hq.
        const auto [x3, z3] = serverPosOf(20, 20, 2, 40, 40);
        training = rig.ground
                       ->KBuildingAdd(townRecord(12, 1, x3, z3, 2, "hq",
                                                 R"(,"attackerUpgrade":{"id":4,"uniqueId":"unit7",)"
                                                 R"("type":1,"timeLeft":9,"timeTotal":20})"))
                       .building.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointers without checking them.
        ASSERT_TRUE(fresh && upgrading && training);
    }
    // Enough frames for the fixed step to take the hand-off and the 0.1 s wait to pass.
    void settle() {
        // Twelve frames of 0.02 s make 0.24 s, well over the wait.
        for (int i = 0; i < 12; ++i)
            rig.engine.step(0.02);
    }

    GridRig rig{SceneType::Town};
    // Plain pointers that keep nothing alive. Once an abort of new1 has been settled, fresh must
    // not be read again.
    Building* fresh = nullptr;
    Building* upgrading = nullptr;
    Building* training = nullptr;
};

TEST_F(AbortHandOff, ServerRecordsStartTheirJobs) {
    EXPECT_TRUE(fresh->InUpgrading());
    // The fraction is cut off, not rounded: 30.7 becomes 30. Whole numbers are exact in a float,
    // so plain equality is enough.
    EXPECT_EQ(fresh->UpgradeTimeLeft, 30.0f);
    EXPECT_EQ(fresh->UpgradeTimeTotal, 60.0f);
    // InUpgrading() is also true for a unit job; ea_Type tells the two apart.
    EXPECT_TRUE(training->InUpgrading());
    EXPECT_EQ(training->ea_Type, KComm::eAO_ARMY);
    EXPECT_EQ(training->s_unitUniqeID, "unit7");
    EXPECT_EQ(training->i_attackerIconID, 4);
}

TEST_F(AbortHandOff, ANewBuildingIsDeletedAtTheNextFixedStepAfterItsWait) {
    // raise() returns whether anyone was subscribed, so this also proves that the grid registered
    // its handler on creation.
    ASSERT_TRUE(KCommTestDoor::raise(KComm::KEventAbortConstruction, "new1", noRefunds()));
    // Nothing happens on the raising thread.
    EXPECT_EQ(rig.ground->Buildings.size(), 3u);
    settle();
    EXPECT_EQ(rig.ground->Buildings.size(), 2u);
    EXPECT_FALSE(rig.ground->GetBuildingByUniqueID("new1").building);
    // Opposite corners of the 2x2 footprint, to show that the deletion freed the cells and not
    // only the registry entry.
    EXPECT_EQ(rig.ground->GetBuilding(2, 2), nullptr);
    EXPECT_EQ(rig.ground->GetBuilding(3, 3), nullptr);
    EXPECT_TRUE(rig.log.contains("new1"));
}

TEST_F(AbortHandOff, AnExistingBuildingKeepsItsLevelAndStopsItsJob) {
    // Raised from a real second thread, as the receive thread would. The join comes before any
    // frame, so the hand-off is certainly waiting when settle() begins and the result does not
    // depend on timing.
    std::thread receive(
        [] { KCommTestDoor::raise(KComm::KEventAbortConstruction, "old1", noRefunds()); });
    receive.join();
    settle();
    ASSERT_EQ(rig.ground->Buildings.size(), 3u);
    EXPECT_FALSE(upgrading->InUpgrade);
    EXPECT_EQ(upgrading->Level, 2);
    EXPECT_TRUE(upgrading->Landed);
    EXPECT_EQ(rig.ground->GetBuilding(11, 11), upgrading);
    // Stopping the job must not leave the building selected.
    EXPECT_FALSE(BEGround::buildingSelected.building);
    // The other running job is untouched.
    EXPECT_TRUE(fresh->InUpgrade);
}

TEST_F(AbortHandOff, AUnitJobIsFoundByItsUnitUniqueId) {
    // unit7 is no building's unique id, so the lookup has to compare the running job's unit id as
    // well.
    KCommTestDoor::raise(KComm::KEventAbortConstruction, "unit7", noRefunds());
    settle();
    EXPECT_FALSE(training->InUpgrade);
    EXPECT_EQ(rig.ground->Buildings.size(), 3u);
}

TEST_F(AbortHandOff, AnUnknownIdChangesNothing) {
    KCommTestDoor::raise(KComm::KEventAbortConstruction, "nobody", noRefunds());
    settle();
    EXPECT_EQ(rig.ground->Buildings.size(), 3u);
    EXPECT_TRUE(fresh->InUpgrade);
    EXPECT_TRUE(upgrading->InUpgrade);
    EXPECT_TRUE(training->InUpgrade);
}

TEST_F(AbortHandOff, ResubscribesAfterAReconnectAndLeavesWhenDestroyed) {
    // Drops the subscriptions, as a reconnect does. The raise that follows finds no listener and
    // returns false, and new1 survives it.
    KComm::ClearAllEvents();
    EXPECT_FALSE(KCommTestDoor::raise(KComm::KEventAbortConstruction, "new1", noRefunds()));
    rig.ground->AddAllEvents();
    rig.ground->AddAllEvents();  // once only, however often it is called
    EXPECT_TRUE(KCommTestDoor::raise(KComm::KEventAbortConstruction, "new1", noRefunds()));
    settle();
    EXPECT_EQ(rig.ground->Buildings.size(), 2u);
    engine::Object::Destroy(rig.ground->gameObject());
    // The frame lets the destruction take effect. A handler still subscribed after it would be
    // called on a grid that no longer exists.
    rig.engine.step();
    EXPECT_FALSE(KCommTestDoor::raise(KComm::KEventAbortConstruction, "old1", noRefunds()));
}

TEST(ProductionMilestone, MarksTheFirstBuildingWithTheIdWhileTheGridLives) {
    GridRig rig(SceneType::Town);
    const auto [x, z] = serverPosOf(0, 0, 2, 40, 40);
    const auto [x2, z2] = serverPosOf(4, 0, 2, 40, 40);
    Building* first = rig.ground->KBuildingAdd(townRecord(3, 1, x, z, 2, "twice")).building.get();
    Building* second =
        rig.ground->KBuildingAdd(townRecord(3, 1, x2, z2, 2, "twice")).building.get();
    // Cleared by hand so that a true value below can only come from the hook.
    first->Collectable = second->Collectable = false;
    EXPECT_TRUE(GridHook::productionMilestone.call(std::string("twice"), true));
    EXPECT_TRUE(first->Collectable);
    EXPECT_TRUE(first->isStorageFull);
    EXPECT_FALSE(second->Collectable);
    // Two buildings share the id twice, and only the first in the registry is marked; an id
    // without a building must be harmless.
    GridHook::productionMilestone.call(std::string("nobody"), true);  // changes nothing
    EXPECT_FALSE(second->Collectable);
    engine::Object::Destroy(rig.ground->gameObject());
    rig.engine.step();
    // The grid removes its own hook when it goes, or a later milestone would reach a destroyed
    // object.
    EXPECT_FALSE(GridHook::productionMilestone.installed());
}

// ---- wall pieces ----

struct ShieldCase {
    // Becomes the suffix of the test's name, so it must stay unique within the table.
    const char* name;
    std::vector<std::pair<int, int>> neighbours;  // offsets of walls beside the wall
    std::pair<int, int> piece;                    // offset of the new piece
    // False when the target tile is already taken.
    bool landable = true;
};

// Offsets are from the wall at (10, 10). In the last case the wall at (10, 9) is found first, so
// the piece goes opposite, to (10, 11), where the second wall already stands. It is still created
// there, only not landable.
const ShieldCase kShield[] = {
    {"no neighbour: towards lower x", {}, {-1, 0}},
    {"wall below: above", {{0, -1}}, {0, 1}},
    {"wall above: below", {{0, 1}}, {0, -1}},
    {"wall left: right", {{-1, 0}}, {1, 0}},
    {"wall right: left", {{1, 0}}, {-1, 0}},
    {"z neighbours are looked at first", {{1, 0}, {0, 1}}, {0, -1}},
    // The piece goes onto the other wall: it cannot land there.
    {"lower z before higher z", {{0, 1}, {0, -1}}, {0, 1}, false},
};

class AddShield : public ::testing::TestWithParam<ShieldCase> {};

TEST_P(AddShield, PutsTheNextPieceOppositeTheFirstNeighbouringWall) {
    const ShieldCase& c = GetParam();
    GridRig rig(SceneType::Town);
    auto wallAt = [&](int tx, int tz, const std::string& uid) {
        const auto [x, z] = serverPosOf(tx, tz, 1, 40, 40);
        return rig.ground->KBuildingAdd(townRecord(Building::ENERGY_SHIELD, 1, x, z, 1, uid))
            .building.get();
    };
    Building* wall = wallAt(10, 10, "w");
    int n = 0;
    for (const auto& [dx, dz] : c.neighbours)
        wallAt(10 + dx, 10 + dz, "n" + std::to_string(n++));
    // The counter is static and outlives a single test, so the change is compared and not the
    // value.
    const int before = KPlayerData::i_CurrentlySelectedCount.load();
    rig.ground->addShield(*wall);
    EXPECT_EQ(KPlayerData::i_CurrentlySelectedCount.load(), before + 1);
    // The neighbours, the wall itself and the new piece.
    ASSERT_EQ(rig.ground->Buildings.size(), c.neighbours.size() + 2);
    // New entries are appended, so the piece is the last one.
    Building* piece = rig.ground->Buildings.back().building.get();
    EXPECT_EQ(piece->ID, Building::ENERGY_SHIELD);
    EXPECT_EQ(piece->tilePos, glm::vec2(10 + c.piece.first, 10 + c.piece.second));
    EXPECT_EQ(piece->Landable, c.landable);
    EXPECT_EQ(BEGround::buildingSelected.building.get(), piece);
}

INSTANTIATE_TEST_SUITE_P(Directions, AddShield, ::testing::ValuesIn(kShield), [](const auto& info) {
    std::string s = info.param.name;
    // Test names may hold only letters, digits and underscores: "wall below: above" becomes
    // "wall_below__above". The cast is needed because isalnum is undefined for a negative char.
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return s;
});

TEST(AddShieldOther, AnotherBuildingOnlyCountsTheSelection) {
    GridRig rig(SceneType::Town);
    const auto [x, z] = serverPosOf(5, 5, 2, 40, 40);
    Building* mine = rig.ground->KBuildingAdd(townRecord(3, 1, x, z, 2, "m")).building.get();
    const int before = KPlayerData::i_CurrentlySelectedCount.load();
    // The count goes up as it does for a wall, but no piece is created.
    rig.ground->addShield(*mine);
    EXPECT_EQ(KPlayerData::i_CurrentlySelectedCount.load(), before + 1);
    EXPECT_EQ(rig.ground->Buildings.size(), 1u);
}

// ---- selection ----

TEST(Selection, IsRefusedWhileTheSelectedBuildingCannotLand) {
    GridRig rig(SceneType::Town);
    const auto [x, z] = serverPosOf(4, 4, 2, 40, 40);
    const auto placed = rig.ground->KBuildingAdd(townRecord(3, 1, x, z, 2, "a"));
    const auto [x2, z2] = serverPosOf(10, 4, 2, 40, 40);
    const auto other = rig.ground->KBuildingAdd(townRecord(4, 1, x2, z2, 2, "b"));

    // A building from the shop has never landed: nothing else can be selected.
    const BEGround::ShopRecord shop = gridtest::shopRecord(5, 2);
    const auto bought = rig.ground->BuildingAdd(nullptr, nullptr, nullptr, &shop);
    // Adding from the shop does not leave the building selected, so the test selects it
    // explicitly.
    rig.ground->BuildingSelect(bought);
    ASSERT_EQ(BEGround::buildingSelected.building, bought.building);
    rig.ground->BuildingSelect(placed);
    EXPECT_EQ(BEGround::buildingSelected.building, bought.building);
    // Deleting the selected building must also clear the selection, or the static would go on
    // naming it and block later selections.
    rig.ground->BuildingDelete(bought);
    EXPECT_FALSE(BEGround::buildingSelected.building);

    // A landed building dragged onto another cannot land: still refused.
    rig.ground->BuildingSelect(placed);
    // Tile (10, 4) is exactly where b stands, so the footprints coincide. Move only updates
    // Landable; the building stays selected and in the air.
    placed.building->Move(rig.ground->TilePosToWorldPos({10, 4}, {2, 2}), false);
    EXPECT_FALSE(placed.building->Landable);
    rig.ground->BuildingSelect(other);
    EXPECT_EQ(BEGround::buildingSelected.building, placed.building);

    // Dragged to a free place it can: selecting the other lands it there.
    placed.building->Move(rig.ground->TilePosToWorldPos({20, 20}, {2, 2}), false);
    // Selecting another building is what sets the first one down, so its cells are written at this
    // call and not during the drag.
    rig.ground->BuildingSelect(other);
    EXPECT_EQ(BEGround::buildingSelected.building, other.building);
    EXPECT_TRUE(placed.building->Landed);
    EXPECT_EQ(rig.ground->GetBuilding(20, 20), placed.building.get());
    EXPECT_EQ(rig.ground->lastSelected, other.building);
    // The selected building pulses: a 0.1 s scale tween from 1 to 1.4, ping-pong.
    int pulses = 0;
    // Tweens are searched across the whole engine, so they are filtered by target; other buildings
    // may be pulsing as well.
    for (BETween* tween : engine::Object::FindObjectsOfType<BETween>())
        if (tween->goTarget == other.building->gameObject()) {
            ++pulses;
            EXPECT_EQ(tween->type, BETweenType::scale);
            EXPECT_EQ(tween->loopStyle, BETweenLoop::pingpong);
            EXPECT_FLOAT_EQ(tween->duration, 0.1f);
            EXPECT_EQ(tween->to, glm::vec3(1.4f));
        }
    EXPECT_GE(pulses, 1);  // its creation selected it once too

    // Selecting the selected building deselects it.
    rig.ground->BuildingSelect(other);
    EXPECT_FALSE(BEGround::buildingSelected.building);
    EXPECT_FALSE(other.building->bSelected);
    // Also when the selection itself is passed in.
    rig.ground->BuildingSelect(other);
    ASSERT_EQ(BEGround::buildingSelected.building, other.building);
    // The argument is the same static that deselecting empties. The building must still end up
    // deselected and landed.
    rig.ground->BuildingSelect(BEGround::buildingSelected);
    EXPECT_FALSE(BEGround::buildingSelected.building);
    EXPECT_TRUE(other.building->Landed);
}

TEST(Selection, CreatingABuildingLandsAndDeselectsTheSelectedOne) {
    GridRig rig(SceneType::Town);
    const auto [x, z] = serverPosOf(4, 4, 2, 40, 40);
    const auto placed = rig.ground->KBuildingAdd(townRecord(3, 1, x, z, 2, "a"));
    rig.ground->BuildingSelect(placed);
    // Only moved so far. The BuildingAdd below has to land it at (8, 8) before it clears the
    // selection.
    placed.building->Move(rig.ground->TilePosToWorldPos({8, 8}, {2, 2}), false);
    const BEGround::ShopRecord shop = gridtest::shopRecord(5, 1);
    rig.ground->BuildingAdd(nullptr, nullptr, nullptr, &shop);
    EXPECT_FALSE(BEGround::buildingSelected.building);
    EXPECT_TRUE(placed.building->Landed);
    EXPECT_EQ(rig.ground->GetBuilding(8, 8), placed.building.get());
}

// ---- deletion ----

TEST(Deletion, DeleteAllFreesTheGridAndSavesRemoveLeavesTheObject) {
    GridRig rig(SceneType::Town);
    for (int i = 0; i < 4; ++i) {
        // Origins at x 0, 3, 6 and 9 leave a free column between the 2x2 buildings, so all of them
        // land. The entry at index 1 is therefore the one at tile (3, 0).
        const auto [x, z] = serverPosOf(3 * i, 0, 2, 40, 40);
        rig.ground->KBuildingAdd(townRecord(3, 1, x, z, 2, "d" + std::to_string(i)));
    }
    Building* kept = rig.ground->Buildings[1].building.get();
    rig.ground->BuildingRemove(*kept);
    EXPECT_EQ(rig.ground->Buildings.size(), 3u);
    EXPECT_EQ(rig.ground->GetBuilding(3, 0), kept);  // its cells and object stay
    EXPECT_FALSE(kept->isDestroyed());

    rig.ground->BuildingDeleteAll();
    EXPECT_TRUE(rig.ground->Buildings.empty());
    // One save for the whole sweep, not one per building.
    EXPECT_EQ(rig.scene->saves, 1);
    EXPECT_EQ(rig.ground->GetBuilding(0, 0), nullptr);
    EXPECT_EQ(rig.ground->GetBuilding(6, 0), nullptr);
    // The path grid has two cells per tile along each axis, so cell (1, 1) lies in tile (0, 0) and
    // must be free again.
    EXPECT_TRUE(rig.ground->AStar.Tile(1, 1)->type == 0);
}

// ---- battle ----

TEST(BattleCreation, TagsBuildingsAndGivesTheirModelsHealth) {
    GridRig rig(SceneType::Battle);
    std::vector<std::pair<int, bool>> healths;
    // The token identifies this installation and is needed to clear it again.
    const void* token = GroundSeams::battleHealth.install(
        [&](Building&, int health, bool inUpgrade) { healths.emplace_back(health, inUpgrade); });
    int stands = 0;
    const void* standToken = BuildingSeams::addStand.install([&](Building&) { ++stands; });
    // A model for every building kind made here.
    for (const char* path :
         {"Prefabs/Building/16/16", "Prefabs/Building/25/25", "Prefabs/Building/28/28"})
        engine::Resources::RegisterTemplate(path, [](engine::GameObject&) {});

    const auto [x, z] = serverPosOf(4, 4, 3, 40, 40);
    const auto tower = rig.ground->KOpponentBuildingAdd(
        opponentRecord(16, 2, x, z, 3, "t", R"(,"underConstruction":1)"));
    const auto [x2, z2] = serverPosOf(12, 4, 1, 40, 40);
    const auto trap = rig.ground->KOpponentBuildingAdd(opponentRecord(25, 1, x2, z2, 1, "trap"));
    // Accepted despite x -1000, because this kind's position is not checked.
    const auto ship = rig.ground->KOpponentBuildingAdd(opponentRecord(28, 1, -1000, 0, 2, "s"));

    // The lambdas hold references to locals, so both hooks are cleared before the first ASSERT,
    // which would return from the test and leave them pointing at dead variables.
    GroundSeams::battleHealth.clearIf(token);
    BuildingSeams::addStand.clearIf(standToken);

    ASSERT_TRUE(tower.building && trap.building && ship.building);
    EXPECT_EQ(tower.building->gameObject()->tag(), "Building");
    EXPECT_EQ(tower.building->transform()->GetChild(0)->gameObject()->tag(), "Building");
    EXPECT_EQ(trap.building->transform()->GetChild(0)->gameObject()->tag(), "IgnoreByProjectile");
    EXPECT_EQ(ship.building->transform()->GetChild(0)->gameObject()->tag(), "IgnoreByProjectile");
    EXPECT_EQ(healths.size(), 3u);
    // The tower was created first. The true comes from underConstruction in its record.
    EXPECT_EQ(healths.front(), std::make_pair(500, true));
    EXPECT_EQ(stands, 1);  // the tower under construction; never the airship
    // In battle a 3x3 blocks the path cells of its first 2x2 tiles; the trap blocks nothing.
    EXPECT_EQ(rig.ground->AStar.Tile(8, 8)->type, 1);
    // Tile 4 starts at path cell 8, so the blocked tiles 4 and 5 span cells 8 to 11.
    EXPECT_EQ(rig.ground->AStar.Tile(11, 11)->type, 1);
    // Cell 12 belongs to tile 6, the outer row of the 3x3, and stays walkable.
    EXPECT_EQ(rig.ground->AStar.Tile(12, 12)->type, 0);
    // The trap's tile (12, 4) maps to cell (24, 8).
    EXPECT_EQ(rig.ground->AStar.Tile(24, 8)->type, 0);
    EXPECT_EQ(rig.ground->GetBuilding(12, 4), nullptr);
}

// ---- queries ----

TEST(Queries, CountsLookupsCampsAndUpgradeArrows) {
    GridRig rig(SceneType::Town);
    auto add = [&](int id, int tx, const std::string& uid) {
        const auto [x, z] = serverPosOf(tx, 0, 2, 40, 40);
        return rig.ground->KBuildingAdd(townRecord(id, 1, x, z, 2, uid)).building.get();
    };
    Building* camp1 = add(Building::ARMY_CAMP, 0, "c1");
    Building* camp2 = add(Building::ARMY_CAMP, 3, "c2");
    add(3, 6, "mine");
    EXPECT_EQ(rig.ground->GetBuildingCount(Building::ARMY_CAMP), 2);
    EXPECT_EQ(rig.ground->GetBuildingCount(77), 0);
    // -1 is the answer when no maximum is known for the kind, which keeps it apart from a maximum
    // of 0.
    EXPECT_EQ(rig.ground->GetBuildingCountMax(3), -1);
    EXPECT_FALSE(rig.ground->GetBuildingByUniqueID("absent").building);
    EXPECT_EQ(rig.ground->GetBuildingByUniqueID("c2").building, camp2);
    EXPECT_EQ(rig.ground->GetsBuilding(camp1).building, camp1);

    camp1->def.TroopCapacity = 10;
    camp2->def.TroopCapacity = 30;
    // The first camp in registry order with enough room wins: 5 fits both and gives camp1, 20 fits
    // only camp2, and 31 exceeds both capacities.
    EXPECT_EQ(rig.ground->FindCampWithSpace(5), camp1);
    EXPECT_EQ(rig.ground->FindCampWithSpace(20), camp2);
    EXPECT_EQ(rig.ground->FindCampWithSpace(31), nullptr);

    std::vector<std::string> arrows;
    const void* token = BuildingSeams::showUpgradeArrow.install(
        [&](Building& b, bool shown) { arrows.push_back(b.s_UniqueID + (shown ? "+" : "-")); });
    KorvelinGameComm::JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"uniqueId":"mine"})"));
    auto list = std::make_shared<std::vector<kcomm_types::UpgradeAvailable>>();
    list->emplace_back(doc.root());
    rig.ground->CheckBuildingUpgrade(list);
    // A null list must be accepted and must call no arrow; the single entry expected below proves
    // it.
    rig.ground->CheckBuildingUpgrade(nullptr);
    BuildingSeams::showUpgradeArrow.clearIf(token);
    EXPECT_EQ(arrows, std::vector<std::string>{"mine+"});
    EXPECT_TRUE(rig.ground->GetBuildingByUniqueID("mine").building->b_upgradeAvailable);

    KPlayerResources resources;
    resources.i_wood_max = 1234;
    resources.i_gem = 77;
    KPlayerData::resources.set(resources);
    EXPECT_EQ(BEGround::GetCapacityTotal(PayType::WOOD), 1234);
    EXPECT_EQ(BEGround::GetCapacityTotal(PayType::GEM), 77);
    // A pay type without a capacity gives 0.
    EXPECT_EQ(BEGround::GetCapacityTotal(PayType::NONE), 0);
}

}  // namespace
