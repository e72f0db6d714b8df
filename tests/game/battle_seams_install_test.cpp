// The battle's parts connected by InstallBattleSeams: each unit kind's template carries its
// fire control, gun and health from the kind's row; an object without the component a seam
// looks for is left alone; stopping the field stops every unit and every defence.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "base/building/building.h"
#include "base/building/building_templates.h"
#include "battle/battle_seams_install.h"
#include "battle/defense/defense_kinds.h"
#include "battle/defense/defense_seams.h"
#include "battle/defense/k_defense_base.h"
#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/projectile/projectile_seams.h"
#include "battle/scene/battle_seams.h"
#include "battle/turret/turret_seams.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_kinds.h"
#include "battle/unit/unit_seams.h"
#include "battle/unit/unit_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "tests/game/grid_support.h"

namespace {

// The rig is a member, so the battle ground exists before SetUp registers the templates and
// connects the parts. The tests then go through the seams and look at the real components behind
// them.
class BattleSeamsInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterBuildingTemplates();
        RegisterDefenseModels();
        RegisterUnitTemplates();
        InstallBattleSeams();
    }
    gridtest::GridRig rig{SceneType::Battle};
};

TEST_F(BattleSeamsInstall, EveryUnitTemplateCarriesItsKindsFireControlGunAndHealth) {
    for (const UnitKind& kind : unit_kinds::All()) {
        // Names the unit kind in a failure message, since one test body runs for the whole table.
        SCOPED_TRACE(kind.name);
        engine::GameObject* unit = engine::Object::Instantiate(
            engine::Resources::LoadTemplate(unit_kinds::TemplatePath(kind.id)));
        ASSERT_NE(unit, nullptr);
        auto* base = unit->GetComponent<KUnitBase>();
        auto* gun = unit->GetComponent<KUnitWeapon>();
        // The components are used without further checks below, so a missing one has to end the
        // test here.
        ASSERT_TRUE(base && gun && unit->GetComponent<BEHealth>());
        EXPECT_EQ(base->eu_type, kind.eu_type);
        // The attack type is stored twice, on the fire control and on the gun, and both copies
        // have to agree with the kind's row.
        EXPECT_EQ(base->attackType(), kind.attackType);
        EXPECT_EQ(gun->attackType, kind.attackType);
        EXPECT_FLOAT_EQ(base->f_rangeToShoot, kind.f_rangeToShoot);
        EXPECT_FLOAT_EQ(base->f_rangeStartToShoot, kind.f_rangeStartToShoot);
        EXPECT_FLOAT_EQ(base->f_shootDelay, kind.f_shootDelay);
        EXPECT_FLOAT_EQ(gun->f_shootSpeed, kind.f_shootSpeed);
        EXPECT_FLOAT_EQ(gun->f_rangeToHit, kind.f_rangeToHit);
        EXPECT_TRUE(base->aniIdle && base->aniMove && base->aniAttack);
        // A healer heals directly; every other kind has a shot that its gun can pool.
        EXPECT_EQ(gun->go_projectile == nullptr, kind.attackType == unit_attack::eAT_HEAL);
        // The gun's pool is looked at only after a frame has run. Its expected size comes from the
        // gun's own rule for the unit type, so the test does not fix a number.
        rig.engine.step(0.02);
        EXPECT_EQ(gun->l_projectiles.size(), static_cast<std::size_t>(KUnitWeapon::PoolSize(
                                                 static_cast<KUnitBase::eUnitType>(kind.eu_type))));
        engine::Object::Destroy(unit);
    }
}

TEST_F(BattleSeamsInstall, AnObjectWithoutTheComponentIsLeftAlone) {
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    UnitFireReading fire;
    // A value the seam could not produce by chance: if it is still 7 after the call, the reading
    // was not touched.
    fire.f_rangeToShoot = 7.0f;
    UnitFireSeams::read.call(*bare, fire);
    EXPECT_FLOAT_EQ(fire.f_rangeToShoot, 7.0f);
    EXPECT_FALSE(ReadUnitHealth(*bare).present);
    // These calls give nothing back. What counts is that they get through without the component,
    // and that the object is still alive at the end of the test.
    UnitFireSeams::fire.call(*bare, engine::Ref<engine::GameObject>(), false);
    UnitHealthSeams::dead.call(*bare);
    TurretSeams::dead.call(*bare);
    ProjectileSeams::onDamage.call(*bare, 10.0f);

    bool has = false, can = false;
    DefenseSeams::unitCanBeTargeted.call(*bare, has, can);
    EXPECT_FALSE(has);
    // A marker again: has must be false, and the health must keep its -1 instead of becoming 0.
    float health = -1.0f;
    DefenseSeams::health.call(*bare, has, health);
    EXPECT_FALSE(has);
    EXPECT_FLOAT_EQ(health, -1.0f);
    glm::vec3 velocity{1.0f};
    ProjectileSeams::unitVelocity.call(*bare, velocity, has);
    EXPECT_FALSE(has);
    ProjectileSeams::impactSet.call(*bare, ImpactShot{5.0f, false, 0.0f}, has);
    EXPECT_FALSE(has);
    std::optional<float> stun;
    HealthSeams::defenseStunDuration.call(bare, stun);
    EXPECT_FALSE(stun);
    std::string ship = "kept";
    HealthSeams::unitShipUniqueID.call(bare, ship);
    EXPECT_EQ(ship, "kept");
    // Here the start value is true, the reverse of the flags above. This seam has to write its
    // answer even when that answer is no.
    bool inBattle = true;
    HealthSeams::battleSceneExists.call(inBattle);
    EXPECT_FALSE(inBattle);  // no battle scene here
    // Runs a frame so that a destruction put off to the frame's end would happen, then asks
    // through a Ref, which is false once its object is destroyed.
    rig.engine.step(0.02);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(bare));
}

TEST_F(BattleSeamsInstall, StoppingTheFieldStopsEveryUnitAndOnlyBuildingsWithADefence) {
    engine::GameObject* go = engine::GameObject::Create("UnitManager");
    auto* manager = go->AddComponent<BEUnitManager>();
    manager->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
    // Goes through the seam and not the manager, which shows that the installed function finds the
    // manager created just above. Add() below picks from the list by an index one less than the
    // unit's id: 0 for 1 and 3 for 4.
    BattleUnitSeams::loadUnitPrefabs.call();
    ASSERT_EQ(manager->unitPrefabList.size(), 9u);
    TArmy army;
    army.Id = 1;
    // Comes back as the first unit's maximum health at the end of this part, so the army record
    // and not the template decides it.
    army.Health = 100;
    BEUnit* first = manager->Add(0, 1, 1, {0, 0, 0}, glm::quat(1, 0, 0, 0), army);
    BEUnit* second = manager->Add(3, 4, 1, {2, 0, 0}, glm::quat(1, 0, 0, 0), army);
    ASSERT_TRUE(first && second);
    for (BEUnit* unit : {first, second})
        unit->state = UnitState::Chase;
    rig.engine.step(0.02);

    BattleUnitSeams::stopAllUnits.call();
    for (BEUnit* unit : {first, second}) {
        EXPECT_EQ(unit->state, UnitState::Idle);
        EXPECT_FALSE(unit->goTarget);
        // The movement state and the fire control are separate, and stopping the field has to
        // reach both. A unit that was only idle could still shoot.
        EXPECT_TRUE(unit->GetComponent<KUnitBase>()->stopAttacking);
    }
    EXPECT_FLOAT_EQ(ReadUnitHealth(*first->gameObject()).maxHealth, 100.0f);

    const auto [tx, tz] = gridtest::serverPosOf(4, 4, 3, 40, 40);
    // The record carries a damage value, which the mine's does not. The two stand eight tiles
    // apart along one axis.
    Building* tower = rig.ground
                          ->KOpponentBuildingAdd(gridtest::opponentRecord(
                              Building::SNIPER_TOWER, 1, tx, tz, 3, "tower", R"(,"damage":20)"))
                          .building.get();
    const auto [mx, mz] = gridtest::serverPosOf(12, 4, 3, 40, 40);
    Building* mine =
        rig.ground->KOpponentBuildingAdd(gridtest::opponentRecord(3, 1, mx, mz, 3, "mine"))
            .building.get();
    ASSERT_TRUE(tower && mine);
    // Every battle building's centre has its health from the record.
    for (Building* b : {tower, mine}) {
        // The health sits on the building's centre object, so a lookup on the building itself is
        // the wrong place.
        auto* health = b->goCenter->GetComponent<BEHealth>();
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->maxHealth, 500.0f);
        EXPECT_FLOAT_EQ(health->health, 500.0f);
    }
    // Two flags, both false at first: the tower's must be set by the call, while the mine's must
    // stay as it was.
    bool towerStopped = false, mineStopped = false;
    BattleDefenseSeams::stopDefense.call(*tower, towerStopped);
    BattleDefenseSeams::stopDefense.call(*mine, mineStopped);
    EXPECT_TRUE(towerStopped);
    EXPECT_FALSE(mineStopped);
    // The instance is static and outlasts the test, so it is cleared to keep the next test from
    // finding this manager.
    BEUnitManager::instance.reset();
}

}  // namespace
