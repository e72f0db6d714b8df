#pragma once
// KUnitBase: an attacking unit's fire control. It holds the unit's type, ranges, shot interval
// and damage per shot, plays the unit's animation states and, while the unit's behaviour tells
// it to fire, runs a shooting routine: one pass per shot, each pass a fresh routine that fires
// the unit's KUnitWeapon at the target and waits the shot interval. Main thread.
//
//   unitBase->calculateDamage(army.Damage);      // at spawn
//   unitBase->Fire(target, false);               // from the unit's behaviour
//   unitBase->Stop();                            // target lost, stunned, battle over
#include <string_view>

#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}  // namespace engine
class KUnitWeapon;

class KUnitBase : public engine::Component {
  public:
    enum eUnitType : int {
        eUT_NONE = 0,
        eUT_ARCHER = 1,
        eUT_HEAVY_BANDIT = 2,
        eUT_ROCKET = 3,
        eUT_WARRIOR = 4,
        eUT_ELEPHANT = 5,
        eUT_HEALER = 6,
        eUT_BOMBER = 7,
        eUT_CENTAUR = 8,
        eUT_WIZZARD = 9,
        eUT_MINI_DRAGON = 10,
    };
    enum eArmyAttackType : int {
        eAT_NONE = -1,
        eAT_SINGLE = 0,
        eAT_CANNONBALL = 1,
        eAT_LASER = 2,
        eAT_ROCKET = 3,
        eAT_RAPID = 4,
        eAT_HIT = 5,
        eAT_HEAL = 6,
    };
    enum eAnimState : int {
        eAS_NONE = 0,
        eAS_IDLE = 1,
        eAS_MOVE = 2,
        eAS_ATTACK = 3,
        eAS_ATTACK_STILL = 4,
        eAS_HEAL = 5,
        eAS_ATTACK_MOVE = 6,
    };

    float f_rangeStartToShoot = 0.0f;
    float f_rangeToShoot = 5.0f;
    float f_shootDelay = 1.0f;
    eUnitType eu_type = eUT_NONE;
    float f_damage = 0.0f;
    bool isFiring = false;
    engine::Ref<engine::GameObject> go_targetUnit;
    eAnimState eas_AnimState = eAS_NONE;
    engine::RoutineHandle c_shoot;
    engine::Ref<KUnitWeapon> weapon;
    engine::Ref<engine::Animation> anim;
    engine::AnimationClipPtr aniIdle;
    engine::AnimationClipPtr aniMove;
    engine::AnimationClipPtr aniAttack;
    bool stopAttacking = false;

    // Takes the gun of the same object and builds its projectile pool.
    void Start() override;

    // With stopAttacking set only isFiring = false. Otherwise the target is kept, isFiring set,
    // and when there is a target and no shooting routine runs one starts (a running one only
    // changes its target; the shot interval goes on).
    void Fire(engine::GameObject* target, bool isAttackMove);
    // isFiring = false, the running routine stopped and the target forgotten.
    void Stop();
    void SetState(eAnimState state);
    // f_damage from the army's damage per second (its heal for healers) by unit type.
    void calculateDamage(float dps);
    void InitDefense(eArmyAttackType type);
    // Keeps the first object given and turns the unit towards it (nothing calls it in a fight).
    void chooseTarget(engine::GameObject* target);
    // Sets the state after the seconds (nothing calls it in a fight).
    engine::Routine changeStatTo(eAnimState state, float seconds);

    eArmyAttackType attackType() const { return at_type_; }

  private:
    engine::Routine shootPass(bool isAttackMove);
    void playClip(const engine::AnimationClipPtr& clip, bool atDoubleSpeed);
    eArmyAttackType at_type_ = eAT_NONE;
};
