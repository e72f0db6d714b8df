// Searches asked again frame after frame: each answer comes from where the field stands now,
// never from what an earlier search found (the healer's patients, a defence's next target), and
// the healer's unit searches pass over the dead and the healers wherever they stand in the list.
#include <gtest/gtest.h>

#include <vector>

#include "battle/defense/k_defense_base.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "engine/core/game_object.h"
#include "tests/game/battle_combat_support.h"
#include "tests/game/battle_unit_support.h"

namespace {

using battletest::UnitRig;
using engine::GameObject;

using battletest::kArcher;
using battletest::kHealer;
using battletest::kWarrior;

TEST(BattleRequery, HealerFollowsThePatientsWhereTheyStandNow) {
    UnitRig rig;
    BEUnit* healer = rig.spawn(kHealer, {0, 0, 0}, 0);
    BEUnit* archer = rig.spawn(kArcher, {2, 0, 0}, 1);
    BEUnit* warrior = rig.spawn(kWarrior, {40, 0, 0}, 2);
    for (BEUnit* u : {archer, warrior})
        u->state = UnitState::Idle;
    UnitRig::healthOf(*archer).reading.health = 50.0f;
    UnitRig::healthOf(*warrior).reading.health = 70.0f;
    healer->SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
    rig.frames(1);
    ASSERT_EQ(healer->goTarget.get(), archer->gameObject());
    ASSERT_EQ(healer->heal_units.size(), 1u);

    // The patient walks off and another, less hurt, comes close: the search that follows sees
    // only the one near now, although the one gone is the more hurt.
    healer->state = UnitState::Idle;
    archer->transform()->setPosition({-30, 0, 0});
    warrior->transform()->setPosition({0, 0, 2});
    rig.frames(2);
    healer->state = UnitState::Chase;
    rig.frames(1);
    EXPECT_EQ(healer->goTarget.get(), warrior->gameObject());
    ASSERT_EQ(healer->heal_units.size(), 1u);
    EXPECT_EQ(healer->heal_units.front().get(), warrior);

    // Nobody near any more: the list empties rather than keeping the last answer.
    healer->state = UnitState::Idle;
    warrior->transform()->setPosition({0, 0, 30});
    rig.frames(2);
    healer->TargetReset();
    healer->state = UnitState::Chase;
    rig.frames(1);
    EXPECT_TRUE(healer->heal_units.empty());
}

TEST(BattleRequery, UnitSearchesPassOverTheDeadAndTheHealersWhereverTheyStand) {
    struct Case {
        const char* what;
        int nearKind;      // the unit nearest the healer, at 1
        bool nearDead;     // and whether it is dead
        float nearHealth;  // its health
        int chosen;        // which unit the nearest search takes: 0 near, 1 middle, 2 far
        int lowest;        // which the lowest-health search takes
    };
    const Case cases[] = {
        {"all alive: the nearest and the lowest", kArcher, false, 10.0f, 0, 0},
        {"the nearest and lowest is dead", kArcher, true, 10.0f, 1, 2},
        {"the nearest and lowest is a healer", kHealer, false, 10.0f, 1, 2},
        {"the nearest is alive but not the lowest", kWarrior, false, 90.0f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitRig rig;
        BEUnit* healer = rig.spawn(kHealer, {0, 0, 0}, 0);
        BEUnit* near = rig.spawn(c.nearKind, {1, 0, 0}, 1);
        BEUnit* middle = rig.spawn(kWarrior, {2, 0, 0}, 2);
        BEUnit* far = rig.spawn(kArcher, {4, 0, 0}, 3);
        UnitRig::healthOf(*near).reading.health = c.nearHealth;
        UnitRig::healthOf(*near).reading.dead = c.nearDead;
        UnitRig::healthOf(*middle).reading.health = 60.0f;
        UnitRig::healthOf(*far).reading.health = 40.0f;
        const BEUnit* units[] = {near, middle, far};

        EXPECT_EQ(rig.manager->TargetUnitFind(*healer), units[c.chosen]->gameObject());
        // The list put with the far one first, so that a skipped one is never simply the
        // first or the last.
        const std::vector<engine::Ref<BEUnit>> around{far, near, middle};
        EXPECT_EQ(rig.manager->FindLowestHealthAround(*healer, middle->gameObject(), around),
                  units[c.lowest]->gameObject());
    }
}

TEST(BattleRequery, DefenceSearchesAgainFromWhereTheUnitsStandNow) {
    combattest::CombatRig rig;
    GameObject* first = rig.unit("First", glm::vec3(0.0f, 0.0f, 3.0f));
    GameObject* second = rig.unit("Second", glm::vec3(0.0f, 0.0f, 30.0f));
    GameObject* go = GameObject::Create("Tower");
    auto* defense = go->AddComponent<KDefenseBase>();
    defense->SetBattleValues(5.0f, 0.0f, 1.0f, 0.0f, false);
    defense->canAttack = false;
    defense->f_coolDown = 1000.0f;
    rig.runFor(0.1);
    ASSERT_EQ(defense->go_targetUnit.get(), first);
    ASSERT_EQ(defense->l_enemies.size(), 1u);

    // The two change places: the next search finds the second alone.
    first->transform()->setPosition(glm::vec3(0.0f, 0.0f, 30.0f));
    second->transform()->setPosition(glm::vec3(0.0f, 0.0f, 3.0f));
    rig.runFor(0.1);
    EXPECT_EQ(defense->go_targetUnit.get(), second);
    ASSERT_EQ(defense->l_enemies.size(), 1u);
    EXPECT_EQ(defense->l_enemies.front().get(), second);

    // Both gone: nothing is kept from before.
    second->transform()->setPosition(glm::vec3(0.0f, 0.0f, -30.0f));
    rig.runFor(0.1);
    EXPECT_FALSE(defense->go_targetUnit);
    EXPECT_TRUE(defense->l_enemies.empty());
}

}  // namespace
