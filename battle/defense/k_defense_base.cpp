/*
 * Runs the firing cycle of a defence and the countdown of a trap. Start links the gun and the
 * parent building; Update then checks the target, fires or cools down, and searches when no target
 * is left. Fire decides whether a shot is allowed, and shoot carries it out through KWeapon::Shoot
 * and starts the cooldown. Two routines run beside this: the ice damage, which reads go_targetUnit
 * on each round, and the explosion, which OnTriggerEnter starts.
 */
#include "battle/defense/k_defense_base.h"

#include <algorithm>

#include "base/building/building.h"
#include "battle/defense/crossbow.h"
#include "battle/defense/defense_seams.h"
#include "battle/defense/k_weapon.h"
#include "battle/projectile/projectile_seams.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

using engine::GameObject;
using Sound = KAudioManager::eSound;

namespace {

// The shot sound of a building kind; false for the kinds that sound elsewhere or not at all.
bool shotSound(int buildingId, Sound& sound) {
    // The rocket launcher is absent because KWeapon::rocketSalvo plays a sound per rocket, and the
    // freeze beam because iceDamage plays one per hit. On false, `sound` is left unchanged.
    switch (buildingId) {
        case Building::SNIPER_TOWER:
            sound = Sound::es_16_1;
            return true;
        case Building::LIGHTNING_LAUNCHER:
            sound = Sound::es_17_1;
            return true;
        case Building::FIREBALL_CANNON:
            sound = Sound::es_18_1;
            return true;
        case Building::GIANT_CROSSBOW_TOWER:
            sound = Sound::es_19_1;
            return true;
        case Building::ION_CANNON:
            sound = Sound::es_21_1;
            return true;
        case Building::STUN_BEAM:
            sound = Sound::es_23_1;
            return true;
        default:
            return false;
    }
}

}  // namespace

void KDefenseBase::Start() {
    l_enemies.clear();
    l_bombHealths.clear();
    weapon = GetComponent<KWeapon>();
    engine::Transform* parent = transform()->parent();
    // Without a Building on the parent, distances are measured from the model itself and shots
    // make no sound here.
    b_parent = parent ? parent->gameObject()->GetComponent<Building>() : nullptr;
}

void KDefenseBase::InitDefense(eDefenseType type) {
    defenseType = type;
    // `weapon` is set in Start, so a call before that has to look the gun up itself.
    if (KWeapon* gun = weapon ? weapon.get() : GetComponent<KWeapon>())
        gun->defenseType = type;
}

void KDefenseBase::SetBattleValues(float rangeTo, float rangeFrom, float damage, float stunDuration,
                                   bool underConstruction) {
    f_rangeToShoot = rangeTo;
    f_nonrangeToShoot = rangeFrom;
    f_damage = damage;
    f_dmgTemp = damage;
    f_stunDuration = stunDuration;
    // Only ever sets the flag: a later call with false does not end an upgrade.
    if (underConstruction)
        inUpgrade = true;
}

glm::vec3 KDefenseBase::origin() const {
    if (Building* building = b_parent.get())
        return building->transform()->position();
    return transform()->position();
}

// Needs a live target; Update tests go_targetUnit before calling.
float KDefenseBase::distanceToTarget() const {
    return engine::Vector3::Distance(go_targetUnit->transform()->position(), origin());
}

void KDefenseBase::Stop() {
    if (KWeapon* gun = weapon.get())
        gun->EnviromentMove(true);
    isFiring = false;
    // Clearing the handle lets Fire start a new ice routine for the next target.
    if (c_iceDamage) {
        StopCoroutine(c_iceDamage);
        c_iceDamage = {};
    }
    go_targetUnit.reset();
}

// Takes effect only while there is no target; a current one is never replaced.
void KDefenseBase::chooseTarget(GameObject* target) {
    if (!go_targetUnit)
        go_targetUnit = target;
}

void KDefenseBase::Update() {
    if (stopAttacking || inUpgrade)
        return;
    const float distance = go_targetUnit ? distanceToTarget() : 0.0f;
    // Both limits are inclusive. With the FIREBALL_CANNON's 3 to 9, a unit at exactly 3 or 9 is
    // kept, while one at 2.5 or 9.1 is dropped.
    if (!go_targetUnit || distance > f_rangeToShoot || distance < f_nonrangeToShoot) {
        Stop();
    } else if (canAttack) {
        Fire();
    } else {
        // The gun keeps following the target between shots: KWeapon::Update moves the aim point to
        // it, and a rocket salvo under way reads the same field.
        if (KWeapon* gun = weapon.get()) {
            gun->t_targetToHit = go_targetUnit->transform();
            gun->EnviromentMove(false);
        }
        f_coolDown -= engine::Time::deltaTime();
        // Only readies the shot; Fire runs in the next Update if the target still stands in the
        // ring.
        if (f_coolDown <= 0.0f)
            canAttack = true;
    }
    // Also reached right after Stop, so a dropped target can be replaced in the same frame.
    if (!go_targetUnit)
        search();
}

void KDefenseBase::search() {
    std::vector<engine::Collider*>& found = found_;
    engine::Physics::OverlapSphere(origin(), f_rangeToShoot, found,
                                   engine::LayerMask::GetMask({"Unit"}));
    l_enemies.clear();
    for (engine::Collider* collider : found) {
        GameObject* go = collider->gameObject();
        if (!go->CompareTag("Unit"))
            continue;
        // The query returns colliders, so a unit with several would otherwise be listed more than
        // once.
        const bool listed = std::any_of(l_enemies.begin(), l_enemies.end(),
                                        [go](const auto& ref) { return ref.get() == go; });
        if (!listed)
            l_enemies.emplace_back(go);
    }
    // The first in the query's order, not the nearest; nothing sorts by distance.
    if (!l_enemies.empty())
        go_targetUnit = l_enemies.front();
}

void KDefenseBase::Fire() {
    if (stopAttacking || !canAttack || inUpgrade)
        return;
    KWeapon* gun = weapon.get();
    if (gun)
        gun->EnviromentMove(false);
    // Traps do not shoot; they work through OnTriggerEnter alone.
    if (defenseType == eDefenseType::eBT_BOMB)
        return;
    GameObject* target = go_targetUnit.get();
    if (!target)
        return;
    // These defaults hold when the hook is not installed: the object then counts as no unit and
    // nothing is fired.
    bool isUnit = false;
    bool canBeTargeted = true;
    DefenseSeams::unitCanBeTargeted.call(*target, isUnit, canBeTargeted);
    if (!isUnit)
        return;
    // canAttack stays true, so the shot is not used up and goes to the next valid target at once.
    if (!canBeTargeted || b_isShock) {
        Stop();
        return;
    }
    isFiring = true;
    // The status check keeps a single ice routine running however many shots follow.
    if (gun && gun->defenseType == eDefenseType::eBT_LASER_FOLLOW &&
        c_iceDamage.status() != engine::RoutineStatus::Running)
        c_iceDamage = StartCoroutine(iceDamage());
    shoot();
}

void KDefenseBase::shoot() {
    if (!isFiring || !go_targetUnit) {
        go_targetUnit.reset();
        if (!l_enemies.empty())
            l_enemies.erase(l_enemies.begin());
        return;
    }
    // Looked for once, under the model's first child, even if nothing is found, so later shots
    // skip the deep search.
    if (b_isCrossbow && !crossbowLooked_) {
        crossbowLooked_ = true;
        if (!transform()->children().empty())
            if (engine::Transform* bow = transform()->GetChild(0)->FindDeep("Crossbow"))
                crossbow_ = bow->gameObject()->GetComponent<Crossbow>();
    }
    if (Crossbow* bow = crossbow_.get())
        bow->playShootAnim();
    // Must come before the shot, as the damage uses the grown delay. Starting at 2.0 with 10
    // damage per second, the first salvo has delay 4.1 and 41 damage per rocket, the second 6.2
    // and 62.
    if (defenseType == eDefenseType::eBT_ROCKET)
        f_shootDelay += kRocketDelayGrowth;
    Sound sound{};
    if (Building* building = b_parent.get(); building && shotSound(building->ID, sound))
        KAudioManager::PlayOneShot(sound, 1.0f);
    if (KWeapon* gun = weapon.get())
        gun->Shoot(go_targetUnit->transform(), f_shootDelay * f_damage, f_stunDuration);
    canAttack = false;
    f_coolDown = f_shootDelay;
}

engine::Routine KDefenseBase::iceDamage() {
    while (true) {
        GameObject* target = go_targetUnit.get();
        if (!target) {
            co_await engine::wait::endOfFrame();
            co_return;
        }
        KAudioManager::PlayOneShot(Sound::es_20_1, 1.1f);
        const auto near =
            engine::Physics::OverlapSphere(target->transform()->position(), kIceDamageRadius,
                                           engine::LayerMask::GetMask({"Unit"}));
        // One unit is hit per round: the first tagged one the query returns, which need not be the
        // target itself.
        for (engine::Collider* collider : near) {
            if (collider->gameObject()->CompareTag("Unit")) {
                ProjectileSeams::onDamage.call(*collider->gameObject(), f_damage);
                break;
            }
        }
        co_await engine::wait::seconds(kIceDamageGap);
    }
}

void KDefenseBase::OnTriggerEnter(engine::Collider* other) {
    if (defenseType != eDefenseType::eBT_BOMB || exploded_ || stopAttacking || !other)
        return;
    GameObject* unit = other->gameObject();
    if (!unit->CompareTag("Unit"))
        return;
    // Later contacts join the list but do not restart the countdown.
    if (!bombCounting_) {
        bombCounting_ = true;
        StartCoroutine(explode());
    }
    const bool listed = std::any_of(l_bombHealths.begin(), l_bombHealths.end(),
                                    [unit](const auto& ref) { return ref.get() == unit; });
    if (!listed)
        l_bombHealths.emplace_back(unit);
}

engine::Routine KDefenseBase::explode() {
    co_await engine::wait::seconds(kBombDelay);
    // The battle ended while it counted: the field is frozen, the trap stays as it is.
    if (stopAttacking) {
        l_bombHealths.clear();
        co_return;
    }
    // Units that have walked away since are still hit; those destroyed during the delay leave an
    // empty ref and are skipped.
    for (const auto& ref : l_bombHealths)
        if (GameObject* unit = ref.get())
            ProjectileSeams::onDamage.call(*unit, f_damage);
    l_bombHealths.clear();
    exploded_ = true;
    bool hasHealth = false;
    float health = 0.0f;
    DefenseSeams::health.call(*gameObject(), hasHealth, health);
    // One point more than the remaining health, so 250 health takes 251. If no health is reported
    // the value stays 0 and the damage is 1.
    ProjectileSeams::onDamage.call(*gameObject(), health > 0.0f ? health + 1.0f : 1.0f);
}
