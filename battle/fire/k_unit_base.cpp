/*
 * Drives a unit's attack as a chain of routines, each playing sound and animation, firing the
 * weapon once, waiting and starting its successor. Fire and Stop steer the chain through isFiring,
 * go_targetUnit and c_shoot, which each pass reads afresh. The damage worked out by
 * calculateDamage is handed to the weapon with every shot.
 */
#include "battle/fire/k_unit_base.h"

#include <optional>

#include "battle/fire/k_unit_weapon.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

using eSound = KAudioManager::eSound;

// The attack sound of a unit type; healers, bombers and the small dragon play none here.
std::optional<eSound> attackSound(KUnitBase::eUnitType type) {
    switch (type) {
        case KUnitBase::eUT_ARCHER:
            return eSound::es_MONSTER_ATTACK_1;
        case KUnitBase::eUT_HEAVY_BANDIT:
            return eSound::es_MONSTER_ATTACK_2;
        case KUnitBase::eUT_ROCKET:
            return eSound::es_MONSTER_ATTACK_3;
        case KUnitBase::eUT_WARRIOR:
            return eSound::es_MONSTER_ATTACK_4;
        case KUnitBase::eUT_ELEPHANT:
            return eSound::es_MONSTER_ATTACK_5;
        case KUnitBase::eUT_CENTAUR:
            return eSound::es_MONSTER_ATTACK_8;
        case KUnitBase::eUT_WIZZARD:
            return eSound::es_MONSTER_ATTACK_9;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The pool size depends on eu_type and the projectile's parenting on the weapon's attackType, so
// both have to be set before this runs.
void KUnitBase::Start() {
    weapon = GetComponent<KUnitWeapon>();
    if (weapon)
        weapon->initProjectiles(eu_type);
}

void KUnitBase::Fire(engine::GameObject* target, bool isAttackMove) {
    if (stopAttacking) {
        isFiring = false;
        return;
    }
    // The target is replaced even while a routine runs, and the next pass shoots at the new one. A
    // changed isAttackMove has no such effect, since a running chain hands on the value it began
    // with.
    go_targetUnit = target;
    isFiring = true;
    if (go_targetUnit && !c_shoot.running())
        c_shoot = StartCoroutine(shootPass(isAttackMove));
}

void KUnitBase::Stop() {
    isFiring = false;
    if (c_shoot.running())
        StopCoroutine(c_shoot);
    c_shoot = {};
    go_targetUnit.reset();
}

engine::Routine KUnitBase::shootPass(bool isAttackMove) {
    if (stopAttacking)
        co_await engine::wait::frame();
    // The target may have gone during the wait between shots. Stop clears isFiring, so the test
    // below ends the chain.
    if (!go_targetUnit)
        Stop();
    // This also ends the chain after Fire was called with stopAttacking set, as that clears
    // isFiring without stopping the routine.
    if (!isFiring)
        co_return;
    if (auto sound = attackSound(eu_type))
        KAudioManager::PlayOneShot(*sound, 0.1f);
    SetState(isAttackMove ? eAS_ATTACK_MOVE : eAS_ATTACK);
    if (weapon)
        weapon->Shoot(go_targetUnit->transform(), f_damage, eu_type);
    co_await engine::wait::seconds(f_shootDelay);
    // The next pass is a routine of its own; this one ends here.
    c_shoot = StartCoroutine(shootPass(isAttackMove));
}

void KUnitBase::SetState(eAnimState state) {
    eas_AnimState = state;
    switch (state) {
        case eAS_IDLE:
            playClip(aniIdle, true);
            break;
        case eAS_MOVE:
        case eAS_ATTACK_MOVE:
            playClip(aniMove, true);
            break;
        case eAS_ATTACK:
            // Warriors and bombers swing at the attack clip's own speed.
            playClip(aniAttack, eu_type != eUT_WARRIOR && eu_type != eUT_BOMBER);
            break;
        default:
            break;
    }
}

void KUnitBase::playClip(const engine::AnimationClipPtr& clip, bool atDoubleSpeed) {
    if (!anim || !clip)
        return;
    engine::AnimationState* state = anim->state(clip->name);
    if (!state)
        return;
    // Otherwise the speed is left as it is, not set back to 1.
    if (atDoubleSpeed)
        state->speed = 2.0f;
    anim->Play(clip->name);
}

// Healers get a negative amount, which KUnitWeapon::heal passes to OnDamage. The third group gets
// the damage of a whole interval in one shot: 20 per second with a delay of 1.5 gives 30.
// f_shootDelay must therefore be set first, and an unlisted type keeps its old f_damage.
void KUnitBase::calculateDamage(float dps) {
    switch (eu_type) {
        case eUT_ARCHER:
        case eUT_WARRIOR:
        case eUT_WIZZARD:
            f_damage = dps;
            break;
        case eUT_HEALER:
            f_damage = -dps;
            break;
        case eUT_HEAVY_BANDIT:
        case eUT_ROCKET:
        case eUT_ELEPHANT:
        case eUT_BOMBER:
        case eUT_CENTAUR:
        case eUT_MINI_DRAGON:
            f_damage = f_shootDelay * dps;
            break;
        default:
            break;
    }
}

void KUnitBase::InitDefense(eArmyAttackType type) {
    at_type_ = type;
    // Before Start has run weapon is still empty, so the component is looked up directly.
    if (KUnitWeapon* gun = weapon ? weapon.get() : GetComponent<KUnitWeapon>())
        gun->attackType = type;
}

void KUnitBase::chooseTarget(engine::GameObject* target) {
    if (!go_targetUnit)
        go_targetUnit = target;
    if (!go_targetUnit)
        return;
    const glm::vec3 from = transform()->position();
    const glm::vec3 to = go_targetUnit->transform()->position();
    // The height difference is replaced by a fixed 0.3, so a target far above or below doesn't
    // tilt the unit: from (0, 0, 0) to (3, 5, 4) it looks along (3, 0.3, 4).
    const glm::vec3 look(to.x - from.x, 0.3f, to.z - from.z);
    transform()->LookAt(from + look);
}

engine::Routine KUnitBase::changeStatTo(eAnimState state, float seconds) {
    co_await engine::wait::seconds(seconds);
    SetState(state);
}
