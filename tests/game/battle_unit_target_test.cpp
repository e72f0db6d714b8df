// The unit registry's building search (its skip rules), the healer's unit searches and the
// wall in front.
#include <gtest/gtest.h>

#include "battle/unit/unit_kinds.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "tests/game/battle_unit_support.h"

namespace {

using battletest::UnitRig;

// One row of the skip table. The kind and the centre flag go to the rig when it builds the
// candidate, the preference goes into the unit before the search, and `chosen` says whether the
// candidate or the far mine must come back.
struct SkipCase {
    const char* name;
    int id;
    bool withCentre;
    TargetType prefer;
    bool chosen;
};

// A nearer candidate at distance 1 of the given kind against a plain building at distance 5:
// the candidate wins unless a skip rule applies.
TEST(BattleUnitTarget, TargetFindSkipTable) {
    // Only the wall depends on the preference: it is skipped under Building and taken under Tower.
    // The airship is skipped under both.
    const SkipCase cases[] = {
        {"plain building", Building::GOLD_MINE, true, TargetType::Building, true},
        {"wall, building preference", Building::ENERGY_SHIELD, true, TargetType::Building, false},
        {"wall, other preference", Building::ENERGY_SHIELD, true, TargetType::Tower, true},
        {"no centre (destroyed)", Building::GOLD_MINE, false, TargetType::Building, false},
        {"exploding bomb", Building::EXPLODING_BOMB, true, TargetType::Building, false},
        {"thorny trap", Building::THORNY_TRAP, true, TargetType::Building, false},
        {"stun tree", Building::STUN_TREE, true, TargetType::Building, false},
        {"airship", Building::AIRSHIP, true, TargetType::Building, false},
        {"airship, other preference", Building::AIRSHIP, true, TargetType::Tower, false},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each row keeps the buildings of earlier rows out of the search.
        UnitRig rig;
        // The far mine is created before the candidate, so a candidate that wins does so by
        // distance and not by coming first.
        Building* far = rig.building(Building::GOLD_MINE, {5, 0, 0});
        Building* candidate = rig.building(c.id, {-1, 0, 0}, c.withCentre);
        BEUnit* unit = rig.spawn(1, {0, 0, 0});
        ASSERT_TRUE(unit);
        unit->ePreferType = c.prefer;
        engine::GameObject* found = rig.manager->TargetFind(*unit);
        // The search returns the centre object of a building, not the building itself. A skipped
        // candidate must give way to the mine at distance 5, not to null.
        EXPECT_EQ(found, c.chosen ? candidate->goCenter.get() : far->goCenter.get());
    }
}

TEST(BattleUnitTarget, TargetFindTakesTheNearestInListOrderAndNoneWithoutCandidates) {
    UnitRig rig;
    BEUnit* unit = rig.spawn(1, {0, 0, 0});
    // With no building registered yet, the search must give null.
    EXPECT_EQ(rig.manager->TargetFind(*unit), nullptr);
    Building* b3 = rig.building(Building::GOLD_MINE, {3, 0, 0});
    Building* b2 = rig.building(Building::GOLD_MINE, {0, 0, 2});
    // The distances are now 3, 2 and 2. This one ties with `b2` but comes later, so it would have
    // to be strictly nearer to replace it.
    Building* b2again = rig.building(Building::GOLD_MINE, {-2, 0, 0});
    (void)b3;
    (void)b2again;
    EXPECT_EQ(rig.manager->TargetFind(*unit), b2->goCenter.get()) << "a tie keeps the first";
    // The unit's own search makes it the main target and chases it.
    unit->TargetFind();
    EXPECT_EQ(unit->goTarget.get(), b2->goCenter.get());
    EXPECT_EQ(unit->state, UnitState::Chase);
}

TEST(BattleUnitTarget, HealerSearchesSkipHealersAndPickTheLowestHealth) {
    UnitRig rig;
    BEUnit* healer = rig.spawn(6, {0, 0, 0}, 0);
    // The second healer is both the nearest (0.5) and, with health 1, the weakest, so it would win
    // either search if healers were not skipped.
    BEUnit* otherHealer = rig.spawn(6, {0.5f, 0, 0}, 1);
    BEUnit* archer = rig.spawn(1, {2, 0, 0}, 2);
    BEUnit* warrior = rig.spawn(4, {3, 0, 0}, 3);
    UnitRig::healthOf(*otherHealer).reading.health = 1.0f;
    UnitRig::healthOf(*archer).reading.health = 80.0f;
    UnitRig::healthOf(*warrior).reading.health = 60.0f;

    // The archer at distance 2 is found although the warrior at distance 3 has less health (60
    // against 80), so this search does not choose by health.
    EXPECT_EQ(rig.manager->TargetUnitFind(*healer), archer->gameObject());
    const std::vector<engine::Ref<BEUnit>> around{otherHealer, archer, warrior};
    // Starting from the archer with 80, the warrior's 60 is lower and takes over.
    EXPECT_EQ(rig.manager->FindLowestHealthAround(*healer, archer->gameObject(), around),
              warrior->gameObject());
    EXPECT_EQ(rig.manager->FindLowestHealthAround(*healer, warrior->gameObject(), around),
              warrior->gameObject())
        << "no one lower keeps the current target";
    // Without a current target there is nothing to improve on, so the result is null even with
    // wounded units around.
    EXPECT_EQ(rig.manager->FindLowestHealthAround(*healer, nullptr, around), nullptr);
    // Equal health is not lower.
    UnitRig::healthOf(*archer).reading.health = 60.0f;
    EXPECT_EQ(rig.manager->FindLowestHealthAround(*healer, warrior->gameObject(), around),
              warrior->gameObject());
}

TEST(BattleUnitTarget, FrontWallIsTheWallPieceTheLineHits) {
    UnitRig rig;
    Building* keep = rig.building(Building::GOLD_MINE, {6, 0, 0});
    Building* wall = rig.building(Building::ENERGY_SHIELD, {3, 0, 0});
    auto* box = wall->gameObject()->AddComponent<engine::BoxCollider>();
    // The wall stands at x = 3, on the straight line from the unit at x = 0 to the keep at x = 6,
    // so the box lies in the way.
    box->setSize({1, 4, 1});
    BEUnit* unit = rig.spawn(1, {0, 0, 0});
    rig.frames(1);
    EXPECT_EQ(rig.manager->getFrontWall(*unit, keep), wall);
    // Nothing between: the building itself.
    unit->transform()->setPosition({6, 0, 5});
    // The unit was moved without running a frame, so the transforms are synced by hand before the
    // next query. The line now runs along x = 6 and passes the wall.
    engine::Physics::SyncTransforms();
    EXPECT_EQ(rig.manager->getFrontWall(*unit, keep), keep);
}

}  // namespace
