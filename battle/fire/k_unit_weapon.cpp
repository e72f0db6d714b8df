/*
 * Turns one Shoot call into the attack that attackType selects: a projectile, a salvo, a beam, a
 * blow or a heal. initProjectiles fills a pool of inactive objects, and a shot takes one, readies
 * it through FireSeams and activates it. An inactive object counts as free again, so nothing is
 * created per shot except the wizard's overshoot point, made once. The target and damage of the
 * latest shot are kept in members that the attack methods and Update share.
 */
#include "battle/fire/k_unit_weapon.h"

#include "battle/fire/fire_seams.h"
#include "battle/health/be_health.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/math/geometry.h"
#include "engine/physics/physics.h"

namespace {

constexpr glm::vec3 kHalfUp{0.0f, 0.5f, 0.0f};

// A projectile that has been destroyed is not free, so the searches pass over it.
bool isFree(const engine::Ref<engine::GameObject>& projectile) {
    return projectile && !projectile->activeSelf();
}

}  // namespace

// The size limits how many projectiles can be in flight at once. Types not listed, such as the
// healer, get an empty pool, and heal() uses none.
int KUnitWeapon::PoolSize(KUnitBase::eUnitType type) {
    switch (type) {
        case KUnitBase::eUT_ARCHER:
        case KUnitBase::eUT_WARRIOR:
        case KUnitBase::eUT_CENTAUR:
        case KUnitBase::eUT_WIZZARD:
            return 1;
        case KUnitBase::eUT_HEAVY_BANDIT:
            return 10;
        case KUnitBase::eUT_ROCKET:
        case KUnitBase::eUT_ELEPHANT:
        case KUnitBase::eUT_BOMBER:
        case KUnitBase::eUT_MINI_DRAGON:
            return 2;
        default:
            return 0;
    }
}

void KUnitWeapon::Awake() {
    be_health = GetComponent<BEHealth>();
    be_unit = gameObject();
    unitBase = GetComponent<KUnitBase>();
}

void KUnitWeapon::initProjectiles(KUnitBase::eUnitType type) {
    l_projectiles.clear();
    const int count = PoolSize(type);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* made =
            go_projectile ? engine::Object::Instantiate(go_projectile) : nullptr;
        // A missing template is logged once per pool slot and leaves the pool short or empty,
        // which the attack methods check for.
        if (!made) {
            engine::Log::error("NULL A LÖVEDÉK!!!!");
            continue;
        }
        made->SetActive(false);
        l_projectiles.emplace_back(made);
    }
    bool rootFound = false;
    for (engine::Transform* child : GetComponentsInChildren<engine::Transform>(true)) {
        // The search includes the unit's own transform, which is skipped so that the unit's name
        // can't be taken for one of its parts.
        if (child == transform())
            continue;
        const std::string& name = child->gameObject()->name();
        if (name == "ProjectileRoot" && !rootFound) {
            rootFound = true;
            // A root that was already set wins over the child found here, and of several children
            // with this name the first counts. For "Target" the last one found is kept.
            if (!go_projRoot)
                go_projRoot = child->gameObject();
        } else if (name == "Target") {
            go_targetForOther = child->gameObject();
        } else if (name == "LaserTarget" && attackType == KUnitBase::eAT_LASER) {
            go_targetForLaser = child->gameObject();
        }
    }
    // Beams and melee blows stay attached to the unit, so the first pool object becomes a child of
    // the projectile root. The other attack types leave their projectiles unparented here.
    if (attackType != KUnitBase::eAT_LASER && attackType != KUnitBase::eAT_HIT)
        return;
    engine::GameObject* first = l_projectiles.empty() ? nullptr : l_projectiles.front().get();
    if (!first || !go_projRoot)
        return;
    first->transform()->SetParent(go_projRoot->transform(), attackType != KUnitBase::eAT_HIT);
    if (attackType == KUnitBase::eAT_HIT) {
        // The local values are relative to the new parent, so they have to be set after SetParent.
        first->transform()->setLocalPosition(glm::vec3(0.0f));
        // All four parts zero, as the melee blow is set up in its template.
        first->transform()->setLocalRotation(glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
        first->transform()->setLocalScale(glm::vec3(1.0f));
    }
}

void KUnitWeapon::Update() {
    // The marker follows the target every frame, also between shots, for as long as both exist.
    if (go_targetForOther && t_targetToHit)
        go_targetForOther->transform()->setPosition(t_targetToHit->position());
}

void KUnitWeapon::OnDestroy() {
    // The overshoot point was created without a parent, so it would not go away together with the
    // unit.
    if (t_wizzardOverShoot)
        engine::Object::Destroy(t_wizzardOverShoot->gameObject());
    t_wizzardOverShoot.reset();
    // The pool lives as long as the unit.
    for (const auto& projectile : l_projectiles)
        if (projectile)
            engine::Object::Destroy(projectile.get());
    l_projectiles.clear();
}

// Looks for a building in the line of fire by casting a ray from the target towards the unit, both
// raised by half a unit. The first hit tagged "Building" that isn't the target itself is returned,
// in the order RaycastAll gives them, or nullptr if there is none.
engine::GameObject* KUnitWeapon::BuildingToPass(engine::Transform* target) const {
    if (!target)
        return nullptr;
    const glm::vec3 from = target->position() + kHalfUp;
    const glm::vec3 direction = (transform()->position() + kHalfUp) - from;
    // Target and unit at the same position give a ray without direction, so there is nothing to
    // cast.
    if (glm::dot(direction, direction) == 0.0f)
        return nullptr;
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine::Ray(from, direction))) {
        engine::GameObject* go = hit.gameObject();
        if (go && go->CompareTag("Building") && go != target->gameObject())
            return go;
    }
    return nullptr;
}

void KUnitWeapon::Shoot(engine::Transform* target, float damage, KUnitBase::eUnitType type) {
    t_targetToHit = target;
    f_damage = damage;
    engine::GameObject* ignore = nullptr;
    // Blows and heals pass no building to ignore, so the ray cast is spared for them.
    if (attackType != KUnitBase::eAT_HIT && attackType != KUnitBase::eAT_HEAL)
        ignore = BuildingToPass(target);
    switch (attackType) {
        case KUnitBase::eAT_SINGLE:
        case KUnitBase::eAT_RAPID:
            singleShot(ignore);
            break;
        case KUnitBase::eAT_CANNONBALL:
            // The marker is moved at once, because Update may not run again before the projectile
            // is readied.
            if (go_targetForOther && target)
                go_targetForOther->transform()->setPosition(target->position());
            singleShot(ignore);
            break;
        case KUnitBase::eAT_LASER:
            // Created on the wizard's first laser shot and reused for later ones. Other types
            // leave it empty, and laser() then passes a null overshoot.
            if (type == KUnitBase::eUT_WIZZARD && !t_wizzardOverShoot)
                t_wizzardOverShoot = engine::GameObject::Create("wizzardOverShoot")->transform();
            laser();
            break;
        case KUnitBase::eAT_ROCKET:
            // A salvo lasts several frames, so it runs as a routine of its own while Shoot
            // returns.
            StartCoroutine(rocketSalvo(t_targetToHit, ignore));
            break;
        case KUnitBase::eAT_HIT:
            meleeHit();
            break;
        case KUnitBase::eAT_HEAL:
            KAudioManager::PlayOneShot(KAudioManager::eSound::es_MONSTER_ATTACK_6, 0.1f);
            heal();
            break;
        case KUnitBase::eAT_NONE:
            break;
    }
}

engine::GameObject* KUnitWeapon::firstFreeProjectile(std::size_t from) const {
    for (std::size_t i = from; i < l_projectiles.size(); ++i)
        if (isFree(l_projectiles[i]))
            return l_projectiles[i].get();
    return nullptr;
}

void KUnitWeapon::fireProjectile(engine::GameObject* projectile, engine::GameObject* ignore) {
    // Position comes before LookAt, since the direction to the target is taken from where the
    // projectile stands.
    if (go_projRoot)
        projectile->transform()->setPosition(go_projRoot->transform()->position());
    if (b_rotProjToEnemy && t_targetToHit)
        projectile->transform()->LookAt(t_targetToHit->position() + glm::vec3(0.0f, 1.0f, 0.0f));
    ArmyShot shot;
    shot.shooter = transform();
    shot.damage = f_damage;
    shot.attackType = attackType;
    shot.speed = f_shootSpeed;
    shot.target = t_targetToHit.get();
    shot.rangeToHit = f_rangeToHit;
    shot.ignoreBuilding = ignore;
    // The projectile is readied while still inactive and activated last, so it never starts its
    // flight with the values of an earlier shot.
    FireSeams::resetArmyProjectile.call(projectile, shot);
    projectile->SetActive(true);
}

void KUnitWeapon::singleShot(engine::GameObject* ignore) {
    // With the whole pool in flight this shot is left out, and the unit's next pass tries again.
    if (engine::GameObject* projectile = firstFreeProjectile())
        fireProjectile(projectile, ignore);
}

// Fires the free projectiles of the pool one after another, kSalvoInterval apart; busy ones are
// passed over without a wait. Target and building come as Ref, not raw pointers, so that one
// destroyed during a wait reads as empty afterwards.
engine::Routine KUnitWeapon::rocketSalvo(engine::Ref<engine::Transform> target,
                                         engine::Ref<engine::GameObject> ignore) {
    for (std::size_t i = 0; i < l_projectiles.size(); ++i) {
        if (!isFree(l_projectiles[i]))
            continue;
        // A target gone in the middle of a salvo takes no more rockets.
        if (!target)
            co_return;
        // Another Shoot may have changed the shared target during the wait, so the salvo puts its
        // own back before firing.
        t_targetToHit = target;
        fireProjectile(l_projectiles[i].get(), ignore.get());
        co_await engine::wait::seconds(kSalvoInterval);
    }
}

void KUnitWeapon::laser() {
    if (go_targetForLaser && t_targetToHit)
        go_targetForLaser->transform()->setPosition(t_targetToHit->position());
    // The beam is taken whether or not it is active: a shot during a running beam readies the same
    // object again with the new values.
    engine::GameObject* beam = l_projectiles.empty() ? nullptr : l_projectiles.front().get();
    if (!beam)
        return;
    // Zero is the projectile root's position once initProjectiles has made the beam its child.
    beam->transform()->setLocalPosition(glm::vec3(0.0f));
    ArmyShot shot;
    shot.shooter = transform();
    shot.damage = f_damage;
    shot.attackType = attackType;
    shot.speed = f_shootSpeed;
    shot.target = t_targetToHit.get();
    shot.rangeToHit = f_rangeToHit;
    shot.laserTarget = go_targetForLaser ? go_targetForLaser->transform() : nullptr;
    shot.overShoot = t_wizzardOverShoot.get();
    FireSeams::resetArmyProjectile.call(beam, shot);
    beam->SetActive(true);
}

void KUnitWeapon::meleeHit() {
    // Each blow also passes the unit's own heal value, negated, to its health: a heal of 5 gives
    // OnDamage(-5). This happens even when no blow object is free.
    if (be_health)
        be_health->OnDamage(-be_health->heal);
    engine::GameObject* blow = firstFreeProjectile();
    if (!blow)
        return;
    if (go_projRoot)
        blow->transform()->setPosition(go_projRoot->transform()->position());
    // No target is set in the shot, unlike in the other attacks that use a projectile.
    ArmyShot shot;
    shot.shooter = transform();
    shot.damage = f_damage;
    shot.attackType = attackType;
    shot.speed = f_shootSpeed;
    shot.rangeToHit = f_rangeToHit;
    FireSeams::resetArmyProjectile.call(blow, shot);
    blow->SetActive(true);
}

void KUnitWeapon::heal() {
    if (!t_targetToHit)
        return;
    engine::GameObject* patient = t_targetToHit->gameObject();
    BEHealth* health = patient->GetComponent<BEHealth>();
    if (!health)
        return;
    // A wounded patient is treated and the turn ends here. f_damage is negative for a healer, as
    // calculateDamage sets it.
    if (health->health < health->maxHealth) {
        health->OnDamage(f_damage);
        transform()->LookAt(t_targetToHit->position());
        FireSeams::activateHealEffect.call(patient, 1.0f);
        engine::Log::info("Heal");
        return;
    }
    // The hook writes its answer into found. With no hook installed it stays null, and the healer
    // keeps its target.
    engine::GameObject* found = nullptr;
    FireSeams::findLowestHealthAround.call(gameObject(), patient, found);
    if (found && found != patient)
        FireSeams::targetReset.call(gameObject());
    // Chase is set whether or not another patient was found, so a healer whose patient is at full
    // health leaves the healing state either way.
    FireSeams::setUnitState.call(gameObject(), unit_state::Chase);
}
