// The defence kinds' data: every template path named resolves, each defence model is equipped
// with its kind's defence and gun, the skill effects carry the children their logic times, and
// the ground's battle values reach the defence of a building's model.
#include <gtest/gtest.h>

#include <string>

#include "base/building/building.h"
#include "base/building/building_logic.h"
#include "base/building/building_model_seams.h"
#include "base/building/building_seams.h"
#include "base/building/building_templates.h"
#include "battle/defense/crossbow.h"
#include "battle/defense/defense_hooks.h"
#include "battle/defense/defense_kinds.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_templates.h"
#include "battle/projectile/rocket_logic.h"
#include "battle/projectile/wizard_overrun.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/particle_system.h"

namespace {

using engine::GameObject;
namespace dk = defense_kinds;
namespace pt = projectile_templates;

// gtest builds a new fixture object for each test, so a test starts with its own engine and with
// both sets of templates registered. The templates have to be in place before a test body runs,
// because the bodies load prefabs by path straight away.
class DefenseKindsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterBuildingTemplates();
        RegisterDefenseModels();
    }
    // A plain member, so the engine is constructed before SetUp runs and outlives the test body
    // that instantiates objects in it.
    engine::Engine e;
};

// Checks the table in both directions: the eleven ids listed here are distinct and must be found,
// and the table must have as many entries as the list, so an extra kind fails the test just as a
// missing one does.
TEST_F(DefenseKindsTest, TableCoversKindsSixteenToTwentySixWithTheirFlights) {
    struct Case {
        int id;
        DefenseType type;
    };
    const Case cases[] = {
        {Building::SNIPER_TOWER, DefenseType::eBT_SINGLE},
        {Building::LIGHTNING_LAUNCHER, DefenseType::eBT_LASER},
        {Building::FIREBALL_CANNON, DefenseType::eBT_CANNONBALL},
        {Building::GIANT_CROSSBOW_TOWER, DefenseType::eBT_SINGLE},
        {Building::FREEZE_BEAM, DefenseType::eBT_LASER_FOLLOW},
        {Building::ION_CANNON, DefenseType::eBT_LASER},
        {Building::ROCKET_LAUNCHER_TOWER, DefenseType::eBT_ROCKET},
        {Building::STUN_BEAM, DefenseType::eBT_LASER},
        {Building::EXPLODING_BOMB, DefenseType::eBT_BOMB},
        {Building::THORNY_TRAP, DefenseType::eBT_BOMB},
        {Building::STUN_TREE, DefenseType::eBT_BOMB},
    };
    EXPECT_EQ(dk::All().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const DefenseKind* kind = dk::Find(c.id);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->type, c.type);
        // The comparison is strict because a defence fires between the two radii; equal values
        // would leave it no ring to fire into.
        EXPECT_GT(kind->rangeToShoot, kind->nonrangeToShoot);
        // An equality of two conditions: a bomb kind must name no projectile, and a kind of
        // another type must name one.
        EXPECT_EQ(kind->projectile.empty(), c.type == DefenseType::eBT_BOMB);
    }
    // An id without a defence gives null, not a default entry, so a caller can use Find to ask
    // whether a building defends at all.
    EXPECT_EQ(dk::Find(Building::CAPITOLIUM), nullptr);
}

// Gathers the paths first and then treats them alike: load, instantiate, and check the component
// that the path's folder calls for. A fatal assertion ends the test at the first bad path, which
// the trace names.
TEST_F(DefenseKindsTest, EveryTemplatePathNamedResolves) {
    std::vector<std::string> paths = {pt::kWizardOverShoot, pt::kWizardOverShootImpact};
    for (const DefenseKind& kind : dk::All()) {
        paths.push_back(dk::ModelPath(kind.id));
        // Kinds without a projectile have neither a shot nor an impact to resolve, so only their
        // model path is added.
        if (!kind.projectile.empty()) {
            paths.push_back(kind.projectile);
            paths.push_back(pt::DefenseImpact(kind.id));
        }
    }
    for (const std::string& path : pt::SkillEffects())
        paths.push_back(path);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto tmpl = engine::Resources::LoadTemplate(path);
        ASSERT_NE(tmpl, nullptr);
        GameObject* go = engine::Object::Instantiate(tmpl);
        ASSERT_NE(go, nullptr);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test: a path with the folder name further in gives npos and is skipped.
        if (path.rfind("Prefabs/Bullet/Defense/", 0) == 0) {
            auto* shot = go->GetComponent<KBProjectile>();
            ASSERT_NE(shot, nullptr);
            ASSERT_NE(shot->go_impactPrefab, nullptr) << "its impact resolves";
        }
        if (path.rfind("Prefabs/Impact/", 0) == 0) {
            EXPECT_NE(go->GetComponent<engine::ParticleSystem>(), nullptr);
        }
    }
    // The overshoot and the rocket need more than the loop asks for, so they are instantiated once
    // more and checked for the component that drives their flight.
    GameObject* overshoot =
        engine::Object::Instantiate(engine::Resources::LoadTemplate(pt::kWizardOverShoot));
    ASSERT_NE(overshoot->GetComponent<WizardOverrun>(), nullptr);
    EXPECT_NE(overshoot->GetComponent<WizardOverrun>()->go_impactPrefab, nullptr);
    GameObject* rocket = engine::Object::Instantiate(
        engine::Resources::LoadTemplate(pt::DefenseProjectile(Building::ROCKET_LAUNCHER_TOWER)));
    EXPECT_NE(rocket->GetComponent<RocketLogic>(), nullptr);
}

// The children are looked up by name or by index, so renaming or reordering them in a template
// breaks the lookup even when the effect still loads.
TEST_F(DefenseKindsTest, SkillEffectsCarryTheChildrenTheirLogicTimes) {
    auto make = [](const std::string& path) {
        return engine::Object::Instantiate(engine::Resources::LoadTemplate(path));
    };
    GameObject* fog = make("Prefabs/Skill/Fog");
    ASSERT_NE(fog->transform()->Find("Mist"), nullptr);
    EXPECT_NE(fog->transform()->Find("Mist")->GetComponent<engine::ParticleSystem>(), nullptr);

    GameObject* numb = make("Prefabs/Skill/Numb");
    engine::Transform* circle = numb->transform()->Find("Base_circle");
    ASSERT_NE(circle, nullptr);
    // Both sizes are asserted fatally before GetChild(0) is used on them, so a missing child ends
    // the test here and is never dereferenced.
    ASSERT_GE(circle->children().size(), 1u);
    ASSERT_GE(circle->GetChild(0)->children().size(), 1u);
    EXPECT_NE(circle->GetChild(0)->GetChild(0)->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(numb->transform()->Find("electric"), nullptr);

    GameObject* flare = make("Prefabs/Skill/Flare");
    EXPECT_EQ(flare->transform()->FindAllDeep("shadow").size(), 2u);
    EXPECT_NE(flare->transform()->Find("smoke"), nullptr);
    EXPECT_NE(flare->transform()->Find("fire"), nullptr);
    EXPECT_EQ(pt::SkillEffects().size(), 7u);
}

// Runs through the table itself, so a kind added there is checked here without a change to this
// test.
TEST_F(DefenseKindsTest, ModelsOfDefenceKindsAreEquippedWithTheirKind) {
    for (const DefenseKind& kind : dk::All()) {
        SCOPED_TRACE(kind.name);
        GameObject* model =
            engine::Object::Instantiate(engine::Resources::LoadTemplate(dk::ModelPath(kind.id)));
        ASSERT_NE(model, nullptr);
        auto* defense = model->GetComponent<KDefenseBase>();
        auto* weapon = model->GetComponent<KWeapon>();
        ASSERT_NE(defense, nullptr);
        ASSERT_NE(weapon, nullptr);
        // The type is stored twice, on the defence and on its weapon, and both copies have to
        // agree with the table.
        EXPECT_EQ(defense->defenseType, kind.type);
        EXPECT_EQ(weapon->defenseType, kind.type);
        EXPECT_FLOAT_EQ(defense->f_rangeToShoot, kind.rangeToShoot);
        EXPECT_EQ(defense->b_isCrossbow, kind.crossbow);
        EXPECT_NE(model->GetComponent<BuildingLogic>(), nullptr) << "the model is still the model";
        // No frame is stepped in this test, so the pool is filled by a direct call before its size
        // is compared.
        weapon->InitWeapon();
        EXPECT_EQ(static_cast<int>(weapon->l_projectiles.size()), KWeapon::PoolSize(kind.type));
        // A bomb fires no shots, so the muzzle and aim points are asked of the other types alone;
        // the two beam types need a beam end as well.
        if (kind.type != DefenseType::eBT_BOMB) {
            EXPECT_TRUE(weapon->go_projRoot) << "muzzle point";
            EXPECT_TRUE(weapon->go_targetForOther) << "aim point";
        }
        if (kind.type == DefenseType::eBT_LASER || kind.type == DefenseType::eBT_LASER_FOLLOW) {
            EXPECT_TRUE(weapon->go_targetForLaser) << "beam end";
        }
        if (kind.crossbow) {
            // The true argument extends the search to inactive children, so a bow under a
            // switched-off part of the model still counts.
            EXPECT_NE(model->GetComponentInChildren<Crossbow>(true), nullptr);
        }
    }
    // the other kinds stay as they were
    GameObject* hall = engine::Object::Instantiate(
        engine::Resources::LoadTemplate(dk::ModelPath(Building::CAPITOLIUM)));
    EXPECT_EQ(hall->GetComponent<KDefenseBase>(), nullptr);
}

TEST_F(DefenseKindsTest, GroundsBattleValuesAndTheModelSwitchReachTheDefence) {
    InstallDefenseHooks();
    // The seams are static and outlive this test. A local object's destructor empties them on each
    // way out, including the early return of a failed ASSERT, so no hook leaks into the next test.
    struct Clear {
        ~Clear() {
            GroundSeams::battleDefense.clear();
            BuildingModelSeams::enableDefense.clear();
        }
    } clear;
    GameObject* base = engine::Object::Instantiate(
        engine::Resources::LoadTemplate("Prefabs/Building/BuildingBase"));
    Building* building = base->GetComponent<Building>();
    GameObject* model = engine::Object::Instantiate(
        engine::Resources::LoadTemplate(dk::ModelPath(Building::STUN_BEAM)), base->transform());
    // The seam call below is given the building and the values but no model, so the model is tied
    // to the building beforehand, both as a child of its object and as goCenter.
    building->goCenter = model;
    // In order: outer radius 9.1, inner radius 2, damage 50, stun duration 1.5 and the upgrade
    // flag. The values differ from one another, so two swapped arguments would show up in the
    // checks.
    GroundSeams::battleDefense.call(*building, 9.1f, 2.0f, 50.0f, 1.5f, true);
    auto* defense = model->GetComponent<KDefenseBase>();
    EXPECT_FLOAT_EQ(defense->f_rangeToShoot, 9.1f);
    EXPECT_FLOAT_EQ(defense->f_nonrangeToShoot, 2.0f);
    EXPECT_FLOAT_EQ(defense->f_damage, 50.0f);
    // The one damage value of 50 has to arrive in both damage fields.
    EXPECT_FLOAT_EQ(defense->f_dmgTemp, 50.0f);
    EXPECT_FLOAT_EQ(defense->f_stunDuration, 1.5f);
    EXPECT_TRUE(defense->inUpgrade);

    // The switch takes the model's object and turns off the defence and the weapon together.
    BuildingModelSeams::enableDefense.call(*model, false);
    EXPECT_FALSE(defense->enabled());
    EXPECT_FALSE(model->GetComponent<KWeapon>()->enabled());
    BuildingModelSeams::enableDefense.call(*model, true);
    EXPECT_TRUE(defense->enabled());
}

}  // namespace
