/*
 * Fills the battle's seams with small functions that find a component or a scene singleton at call
 * time and then read, write or call it. Results go back through reference parameters, which mostly
 * stay as the caller set them when nothing is found, so callers must initialise them. Enum values
 * cross the seams as integers and are cast back here, which is why the numberings are compared at
 * compile time. Equip differs from the rest: it builds the components of a unit template that
 * other handlers later look up.
 */
#include "battle/battle_seams_install.h"

#include <optional>
#include <string>

#include "base/building/building.h"
#include "base/building/building_seams.h"
#include "battle/battle_end_seams_install.h"
#include "battle/skill/skill_seams_install.h"
#include "battle/defense/defense_seams.h"
#include "battle/defense/k_defense_base.h"
#include "battle/deploy/deploy_seams_install.h"
#include "battle/fire/fire_seams.h"
#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/health/k_impact.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_seams.h"
#include "battle/projectile/projectile_templates.h"
#include "battle/scene/battle_seams.h"
#include "battle/scene/scene_battle.h"
#include "battle/turret/turret_seams.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_kinds.h"
#include "battle/unit/unit_seams.h"
#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

// The parts pass these values to each other as plain ints; the fire control's enums are the
// source of truth.
static_assert(unit_attack::eAT_NONE == KUnitBase::eAT_NONE);
// The casts below do not check their values, so a renumbered attack type would silently select
// another attack; these lines turn that into a build error. A new type needs its own line here for
// each enum that has it.
static_assert(unit_attack::eAT_SINGLE == KUnitBase::eAT_SINGLE);
static_assert(unit_attack::eAT_CANNONBALL == KUnitBase::eAT_CANNONBALL);
static_assert(unit_attack::eAT_LASER == KUnitBase::eAT_LASER);
static_assert(unit_attack::eAT_ROCKET == KUnitBase::eAT_ROCKET);
static_assert(unit_attack::eAT_RAPID == KUnitBase::eAT_RAPID);
static_assert(unit_attack::eAT_HIT == KUnitBase::eAT_HIT);
static_assert(unit_attack::eAT_HEAL == KUnitBase::eAT_HEAL);
// The projectile has its own numbering, and resetArmyProjectile passes it the shot's attack type
// unchanged.
static_assert(KBProjectile::eAT_NONE == KUnitBase::eAT_NONE);
static_assert(KBProjectile::eAT_SINGLE == KUnitBase::eAT_SINGLE);
static_assert(KBProjectile::eAT_CANNONBALL == KUnitBase::eAT_CANNONBALL);
static_assert(KBProjectile::eAT_LASER == KUnitBase::eAT_LASER);
static_assert(KBProjectile::eAT_ROCKET == KUnitBase::eAT_ROCKET);
static_assert(KBProjectile::eAT_RAPID == KUnitBase::eAT_RAPID);
static_assert(KBProjectile::eAT_HIT == KUnitBase::eAT_HIT);
static_assert(KBProjectile::eAT_HEAL == KUnitBase::eAT_HEAL);
// The read handler gives out eu_type and setAnimState casts an integer to eAnimState, so both
// sides must agree on these numbers.
static_assert(unit_fire::eUT_NONE == KUnitBase::eUT_NONE);
static_assert(unit_fire::eUT_HEAVY_BANDIT == KUnitBase::eUT_HEAVY_BANDIT);
static_assert(unit_fire::eUT_HEALER == KUnitBase::eUT_HEALER);
static_assert(unit_fire::eUT_MINI_DRAGON == KUnitBase::eUT_MINI_DRAGON);
static_assert(unit_fire::eAS_IDLE == KUnitBase::eAS_IDLE);
static_assert(unit_fire::eAS_MOVE == KUnitBase::eAS_MOVE);
// setUnitState casts its integer straight to UnitState; Idle and Chase are the two values pinned
// here.
static_assert(unit_state::Idle == static_cast<int>(UnitState::Idle));
static_assert(unit_state::Chase == static_cast<int>(UnitState::Chase));

namespace {

using engine::GameObject;

// Accepts a null object, so the handlers that take pointers need one test for both a missing
// object and a missing component. Handlers that take references call GetComponent directly.
template <class C>
C* On(GameObject* go) {
    return go ? go->GetComponent<C>() : nullptr;
}

// Lets a shot without a building to ignore pass a null transform.
engine::Transform* TransformOf(GameObject* go) {
    return go ? go->transform() : nullptr;
}

void InstallUnitFireSeams() {
    // There is no found flag in this reading: without a fire control the caller's initial values
    // stand.
    UnitFireSeams::read.install([](GameObject& unit, UnitFireReading& out) {
        if (auto* base = unit.GetComponent<KUnitBase>()) {
            out.eu_type = base->eu_type;
            out.f_rangeToShoot = base->f_rangeToShoot;
            out.f_rangeStartToShoot = base->f_rangeStartToShoot;
            out.isFiring = base->isFiring;
        }
    });
    UnitFireSeams::fire.install(
        [](GameObject& unit, engine::Ref<GameObject> target, bool isAttackMove) {
            // The target is resolved at the moment of the call, so one that has gone by then
            // reaches Fire as null.
            if (auto* base = unit.GetComponent<KUnitBase>())
                base->Fire(target.get(), isAttackMove);
        });
    UnitFireSeams::stop.install([](GameObject& unit) {
        if (auto* base = unit.GetComponent<KUnitBase>())
            base->Stop();
    });
    UnitFireSeams::setAnimState.install([](GameObject& unit, int state) {
        if (auto* base = unit.GetComponent<KUnitBase>())
            base->SetState(static_cast<KUnitBase::eAnimState>(state));
    });
    UnitFireSeams::calculateDamage.install([](GameObject& unit, float dps) {
        if (auto* base = unit.GetComponent<KUnitBase>())
            base->calculateDamage(dps);
    });
}

void InstallUnitHealthSeams() {
    UnitHealthSeams::read.install([](GameObject& object, UnitHealthReading& out) {
        if (auto* health = object.GetComponent<BEHealth>()) {
            // Tells a real reading of zero health apart from an object that has no health
            // component.
            out.present = true;
            out.dead = health->dead;
            out.health = health->health;
            out.maxHealth = health->maxHealth;
        }
    });
    // Sets the maximum and the current health together, so the unit ends at full health: a value
    // of 300 gives 300 of 300, whatever it had before. The dead flag is not touched.
    UnitHealthSeams::setStats.install([](GameObject& unit, float value, float heal) {
        if (auto* health = unit.GetComponent<BEHealth>()) {
            health->maxHealth = value;
            health->health = value;
            health->heal = heal;
        }
    });
    UnitHealthSeams::setDeadNotifier.install([](GameObject& unit, const std::string& name) {
        if (auto* health = unit.GetComponent<BEHealth>())
            health->DeadNotifier = name;
    });
    UnitHealthSeams::dead.install([](GameObject& unit) {
        if (auto* health = unit.GetComponent<BEHealth>())
            health->Dead();
    });
}

// The fire control, the gun and the health of a unit kind on its template's root.
void Equip(GameObject& root, const UnitKind& kind) {
    // The health first: the gun takes it when it wakes.
    root.AddComponent<BEHealth>();
    auto* base = root.AddComponent<KUnitBase>();
    base->eu_type = static_cast<KUnitBase::eUnitType>(kind.eu_type);
    base->f_rangeToShoot = kind.f_rangeToShoot;
    base->f_rangeStartToShoot = kind.f_rangeStartToShoot;
    base->f_shootDelay = kind.f_shootDelay;
    // A template without an Animation still gets its fire control; its clips simply stay unset.
    if (auto* anim = root.GetComponent<engine::Animation>()) {
        base->anim = anim;
        base->aniIdle = anim->GetClip(unit_kinds::IdleClip(kind));
        base->aniMove = anim->GetClip(unit_kinds::MoveClip(kind));
        base->aniAttack = anim->GetClip(unit_kinds::AttackClip(kind));
    }

    auto* weapon = root.AddComponent<KUnitWeapon>();
    weapon->f_shootSpeed = kind.f_shootSpeed;
    weapon->f_rangeToHit = kind.f_rangeToHit;
    weapon->b_rotProjToEnemy = kind.b_rotProjToEnemy;
    // Healing units and units without an attack get no projectile template; the other kinds load
    // theirs by the kind's id.
    if (kind.attackType != unit_attack::eAT_HEAL && kind.attackType != unit_attack::eAT_NONE)
        weapon->go_projectile =
            engine::Resources::LoadTemplate(projectile_templates::ArmyProjectile(kind.id));
    // Comes last, when the ranges, the delay, the clips and the gun with its projectile are set,
    // so anything it reads from them is already the kind's own value.
    base->InitDefense(static_cast<KUnitBase::eArmyAttackType>(kind.attackType));
}

void InstallFireSeams() {
    FireSeams::resetArmyProjectile.install([](GameObject* projectile, const ArmyShot& shot) {
        // The shot names the building to ignore as an object while the projectile takes a
        // transform, hence the conversion; the other values are passed as they are.
        if (auto* flight = On<KBProjectile>(projectile))
            flight->resetArmyProjectile(shot.shooter, shot.damage, shot.attackType, shot.speed,
                                        shot.target, shot.rangeToHit,
                                        TransformOf(shot.ignoreBuilding), shot.laserTarget,
                                        shot.overShoot);
    });
    FireSeams::activateHealEffect.install([](GameObject* unit, float seconds) {
        if (auto* behaviour = On<BEUnit>(unit))
            behaviour->ActivateHealEffect(seconds);
    });
    FireSeams::findLowestHealthAround.install(
        [](GameObject* healer, GameObject* patient, GameObject*& found) {
            BEUnit* behaviour = On<BEUnit>(healer);
            BEUnitManager* manager = BEUnitManager::instance.get();
            // The search needs both the healer's behaviour, whose heal_units it is given, and the
            // unit registry. If either is missing, found keeps the caller's value.
            if (behaviour && manager)
                found = manager->FindLowestHealthAround(*behaviour, patient, behaviour->heal_units);
        });
    FireSeams::targetReset.install([](GameObject* unit) {
        if (auto* behaviour = On<BEUnit>(unit))
            behaviour->TargetReset();
    });
    FireSeams::setUnitState.install([](GameObject* unit, int state) {
        // The integer is not range-checked, so the caller must pass a valid UnitState number.
        if (auto* behaviour = On<BEUnit>(unit))
            behaviour->state = static_cast<UnitState>(state);
    });
}

void InstallHealthSeams() {
    HealthSeams::unitShipUniqueID.install([](GameObject* unit, std::string& id) {
        if (auto* behaviour = On<BEUnit>(unit))
            id = behaviour->shipUniqueID;
    });
    // Only units of group 0 are taken out of the registry here. The live count is read after that
    // removal, and also for objects that are not units or belong to another group. Without a
    // registry the caller's count stays unchanged.
    HealthSeams::removeTownUnit.install([](GameObject* unit, int& liveCount) {
        BEUnitManager* manager = BEUnitManager::instance.get();
        if (!manager)
            return;
        if (auto* behaviour = On<BEUnit>(unit); behaviour && behaviour->GroupID == 0)
            manager->UnitDestroyed(behaviour);
        liveCount = manager->GetLiveUnitCount();
    });
    // Writes its answer in both cases, so the caller's initial value does not matter here.
    HealthSeams::battleSceneExists.install(
        [](bool& exists) { exists = SceneBattle::instance.get() != nullptr; });
    HealthSeams::buildingDestroyed.install([](Building& building) {
        if (SceneBattle* scene = SceneBattle::instance.get())
            scene->BuildingDestroyed(building);
    });
    // The optional keeps a defence with a stun duration of 0 distinct from an object that has no
    // defence, for which it is left alone.
    HealthSeams::defenseStunDuration.install([](GameObject* centre, std::optional<float>& out) {
        if (auto* defense = On<KDefenseBase>(centre))
            out = defense->f_stunDuration;
    });
    HealthSeams::setDefenseDamageHalved.install([](GameObject* object, bool halved) {
        // Works from f_dmgTemp rather than the current f_damage, so repeated calls do not add up:
        // with f_dmgTemp at 40, halving twice gives 20 both times, and switching it off gives 40
        // again.
        if (auto* defense = On<KDefenseBase>(object))
            defense->f_damage = halved ? defense->f_dmgTemp * 0.5f : defense->f_dmgTemp;
    });
}

void InstallProjectileSeams() {
    ProjectileSeams::onDamage.install([](GameObject& object, float amount) {
        if (auto* health = object.GetComponent<BEHealth>())
            health->OnDamage(amount);
    });
    // Copies the shot onto the effect's impact component and sets has only when there is one. An
    // effect lacking it must go through addImpact first.
    ProjectileSeams::impactSet.install([](GameObject& effect, const ImpactShot& shot, bool& has) {
        auto* impact = effect.GetComponent<KImpact>();
        if (!impact)
            return;
        has = true;
        impact->f_damage = shot.f_damage;
        impact->b_isStun = shot.b_isStun;
        // The duration is written for stunning shots alone; otherwise the component keeps the one
        // it had.
        if (shot.b_isStun)
            impact->f_duration = shot.f_stunDuration;
    });
    ProjectileSeams::addImpact.install([](GameObject& effect) {
        // The test keeps a repeated call from adding a second impact component to the same effect.
        if (!effect.GetComponent<KImpact>())
            effect.AddComponent<KImpact>();
    });
    ProjectileSeams::unitVelocity.install([](GameObject& unit, glm::vec3& velocity, bool& has) {
        if (auto* behaviour = unit.GetComponent<BEUnit>()) {
            // The flag separates a unit standing still, with zero velocity, from an object that is
            // no unit.
            has = true;
            velocity = behaviour->unitVelocity;
        }
    });
    // Without a fire control both distances keep the caller's values, and no flag reports it.
    ProjectileSeams::unitShotRange.install([](GameObject& shooter, float& start, float& range) {
        if (auto* base = shooter.GetComponent<KUnitBase>()) {
            start = base->f_rangeStartToShoot;
            range = base->f_rangeToShoot;
        }
    });
}

void InstallDefenseSeams() {
    // Two answers are needed: has says whether the object is a unit at all, and can is meaningful
    // only when has is true.
    DefenseSeams::unitCanBeTargeted.install([](GameObject& object, bool& has, bool& can) {
        if (auto* behaviour = object.GetComponent<BEUnit>()) {
            has = true;
            can = behaviour->b_canBeTargeted;
        }
    });
    DefenseSeams::health.install([](GameObject& object, bool& has, float& value) {
        if (auto* health = object.GetComponent<BEHealth>()) {
            has = true;
            value = health->health;
        }
    });
}

void InstallTurretSeams() {
    TurretSeams::dead.install([](GameObject& object) {
        if (auto* health = object.GetComponent<BEHealth>())
            health->Dead();
    });
    TurretSeams::unitTarget.install([](GameObject& unit, engine::Ref<GameObject>& target) {
        // Hands over the unit's target as a Ref, which may be empty; an object without unit
        // behaviour leaves the caller's target as it was.
        if (auto* behaviour = unit.GetComponent<BEUnit>())
            target = behaviour->goTarget;
    });
}

void InstallBattleSceneSeams() {
    BattleUnitSeams::loadUnitPrefabs.install([] {
        if (BEUnitManager* manager = BEUnitManager::instance.get())
            manager->LoadUnitPrefabs();
    });
    BattleUnitSeams::stopAllUnits.install([] {
        BEUnitManager* manager = BEUnitManager::instance.get();
        if (!manager)
            return;
        // A copy: stopping a unit must not change the lists walked here.
        const std::vector<BEUnitManager::Group> groups = manager->GetUnits();
        for (const BEUnitManager::Group& group : groups) {
            for (const engine::Ref<BEUnit>& unit : group) {
                if (!unit)
                    continue;
                unit->TargetReset();
                // A unit without a fire control skips this step but still loses its target and
                // becomes idle.
                if (auto* base = unit->GetComponent<KUnitBase>()) {
                    base->Stop();
                    // Stop ends the current action, and this flag is raised as well so that the
                    // halt is also recorded on the fire control.
                    base->stopAttacking = true;
                }
                // Assigned last, so the unit ends up idle whatever the calls above did to its
                // state.
                unit->state = UnitState::Idle;
            }
        }
    });
    BattleDefenseSeams::stopDefense.install([](Building& building, bool& hasDefense) {
        // The defence component is looked up on the building's centre object, not on the building
        // itself. A building without a centre or a defence leaves hasDefense untouched.
        if (auto* defense = On<KDefenseBase>(building.goCenter.get())) {
            defense->Stop();
            // Idle for good: no new target, no shot, and a counting bomb trap does not go off.
            defense->inUpgrade = true;
            defense->stopAttacking = true;
            hasDefense = true;
        }
    });
}

// Prepares the health of a building's centre object for battle. An existing component is reused,
// so calling it again resets the values instead of adding a second component.
void InstallGroundBattleSeams() {
    GroundSeams::battleHealth.install([](Building& building, int value, bool inUpgrade) {
        GameObject* centre = building.goCenter.get();
        if (!centre)
            return;
        auto* health = centre->GetComponent<BEHealth>();
        if (!health)
            health = centre->AddComponent<BEHealth>();
        // Maximum and current health get the same value, so the building starts undamaged: 500
        // gives 500 of 500.
        health->maxHealth = static_cast<float>(value);
        health->health = static_cast<float>(value);
        health->uiInfo = building.uiInfo;
        // A reused component may have been disabled, so it is switched on explicitly.
        health->setEnabled(true);
        // The flag is only raised here; passing false leaves a reused component's flag as it was.
        if (inUpgrade)
            health->inUpgrade = true;
    });
}

}  // namespace

// Nothing installed here runs until its seam is called, and the scene and the unit registry are
// looked up at each call. They therefore need not exist yet and may be replaced between battles.
void InstallBattleSeams() {
    InstallUnitFireSeams();
    InstallUnitHealthSeams();
    UnitTemplateSeams::equip.install(Equip);
    InstallFireSeams();
    InstallHealthSeams();
    InstallProjectileSeams();
    InstallDefenseSeams();
    InstallTurretSeams();
    InstallBattleSceneSeams();
    InstallGroundBattleSeams();
    InstallDeploySeams();
    InstallBattleEndSeams();
    InstallSkillSeams();
}
