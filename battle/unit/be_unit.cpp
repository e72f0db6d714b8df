/*
 * Drives one battle unit as a state machine. Update runs the step for the current state, and the
 * steps, together with TargetSet and SetState, move it between states: a new target means Chase,
 * losing range in Attack means Chase again, and reaching a kept position means Idle. Health,
 * firing and animation belong to other components and are read or called through the seams. Death
 * arrives as a message whose name Awake hands to the health side, and is handled once.
 */
#include "battle/unit/be_unit.h"

#include "base/grid/be_ground.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_seams.h"
#include "client/player/be_setting.h"
#include "client/sound/be_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/particle_system.h"

using engine::GameObject;
namespace V3 = engine::Vector3;

void BEUnit::Awake() {
    tr = transform();
    UnitHealthSeams::setDeadNotifier.call(*gameObject(), std::string(kDeadNotifier));
    RegisterMessage(kDeadNotifier, [this] { DeadNotifier(); });
    l_smokeList.clear();
    ground_ = BEGround::instance();
    SideRight = engine::Random::value() < 0.5f;
    gameObject()->setTag("Unit");
    if (auto effect = engine::Resources::LoadTemplate(kHealEffectPath)) {
        // The effect is created once, as a child of the unit, and stays inactive until
        // ActivateHealEffect needs it.
        if (GameObject* go = engine::Object::Instantiate(effect, transform())) {
            go->SetActive(false);
            go->transform()->setLocalPosition(V3::zero);
            goHealEffect = go;
            ps_heal = go->GetComponentInChildren<engine::ParticleSystem>(true);
            if (ps_heal)
                ps_heal->Stop();
        }
    }
    if (shadow)
        shadow->SetActive(BESetting::ShadowsEnabled.load() == 0);
}

void BEUnit::Start() {
    if (goSelectMark)
        goSelectMark->SetActive(false);
    // Gives FixedUpdate a real starting point, so the first velocity isn't measured from a default
    // position.
    lastPosition = transform()->position();
}

// Points into the ground object, so it is valid only as long as the ground is; null without a
// ground.
BEAStar* BEUnit::AStar() const {
    BEGround* ground = ground_.get();
    return ground ? &ground->AStar : nullptr;
}

void BEUnit::Init(int groupID, int type, int level, const std::string& uniqueid) {
    GroupID = groupID;
    Type = type;
    Level = level;
    s_uniqueId = uniqueid;
    state = UnitState::Idle;
}

void BEUnit::SetState(UnitState newState, GameObject* target, const glm::vec3& offset,
                      bool Immediately) {
    if (target) {
        TargetSet(target);
        vTargetOffset = offset;
    }
    // Must follow TargetSet, which puts the unit into Chase and would otherwise override the
    // requested state. Without a target, the present target and offset stay in force.
    state = newState;
    if (target && Immediately)
        transform()->setPosition(target->transform()->position() + offset);
}

void BEUnit::TargetSet(GameObject* target) {
    goTarget = target;
    if (target) {
        trTarget = target->transform();
        state = UnitState::Chase;
    } else {
        trTarget = nullptr;
    }
    // A new main target drops the sub-target, so a caller that wants both has to set the
    // sub-target afterwards.
    SubTargetSet(nullptr);
}

// Forgets the targets and the sub-path and ceases fire, but leaves state alone; the caller chooses
// what the unit does next.
void BEUnit::TargetReset() {
    goTarget = nullptr;
    trTarget = nullptr;
    SubTargetSet(nullptr);
    go_needToFind = nullptr;
    go_flareToMove = nullptr;
    subPath.clear();
    subPathID = 0;
    if (ReadUnitFire(*gameObject()).isFiring)
        UnitFireSeams::stop.call(*gameObject());
}

void BEUnit::SubTargetSet(GameObject* target) {
    goSubTarget = target;
    trSubTarget = target ? target->transform() : nullptr;
}

// Searches by the preferred target type. When nothing is found the unit keeps the target and state
// it had.
void BEUnit::TargetFind() {
    BEUnitManager* manager = BEUnitManager::instance.get();
    if (!manager)
        return;
    GameObject* found = nullptr;
    if (ePreferType == TargetType::Building)
        found = manager->TargetFind(*this);
    else if (ePreferType == TargetType::UNIT)
        found = manager->TargetUnitFind(*this);
    if (!found)
        return;
    TargetSet(found);
    state = UnitState::Chase;
}

void BEUnit::ActivateHealEffect(float duration) {
    if (goHealEffect && !goHealEffect->activeSelf())
        goHealEffect->SetActive(true);
    // A call during playback changes nothing, so repeated healing neither restarts nor lengthens
    // the running effect. The duration is set before Play so that it applies to this run.
    if (ps_heal && !ps_heal->isPlaying()) {
        ps_heal->duration = duration;
        ps_heal->Play();
    }
}

void BEUnit::DeadNotifier() {
    if (deathHandled_)
        return;
    // Set before the sound and the seam call, so a repeated message, even one sent during the
    // handling, has no second effect.
    deathHandled_ = true;
    if (audioDead)
        BEAudioManager::SoundPlay(audioDead);
    UnitHealthSeams::dead.call(*gameObject());
}

void BEUnit::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime();
    const glm::vec3 position = transform()->position();
    // Velocity from the distance covered since the last fixed step: 0.1 units in 0.02 s gives 5
    // units per second. A zero step keeps the old value instead of dividing by it.
    if (step > 0.0f)
        unitVelocity = (position - lastPosition) / step;
    lastPosition = position;
}

void BEUnit::Update() {
    // Refreshed ahead of the death check, so it is kept current for dead units too. A unit with an
    // entry in l_smokeList can't be targeted.
    b_canBeTargeted = l_smokeList.empty();
    if (ReadUnitHealth(*gameObject()).dead)
        return;
    // The distance the unit may cover this frame, not a time.
    const float step = engine::Time::deltaTime() * moveSpeed;
    switch (state) {
        case UnitState::Idle:
            setAnim(unit_fire::eAS_IDLE);
            break;
        case UnitState::Move:
            stepMove(step);
            break;
        case UnitState::Chase:
            stepChase(step);
            break;
        case UnitState::Attack:
            stepAttack();
            break;
        case UnitState::KeepPosition:
            stepKeepPosition(step);
            break;
    }
}

// Turns to the aim and fires while it is in range. Without a target it ceases fire, idles and
// searches; a find switches the state to Chase, which takes over at the next Update.
void BEUnit::stepAttack() {
    GameObject& self = *gameObject();
    if (!goTarget) {
        if (ReadUnitFire(self).isFiring) {
            b_needToFinishShooting = false;
            UnitFireSeams::stop.call(self);
        }
        setAnim(unit_fire::eAS_IDLE);
        TargetFind();
        return;
    }
    engine::Transform* aim = aimTransform();
    if (!aim)
        return;
    const glm::vec3 toAim = aim->position() - transform()->position();
    turnTowards(toAim);
    const UnitFireReading fire = ReadUnitFire(self);
    // The distance includes height. Fire is ordered only if the reading says the unit isn't firing
    // yet, so a running attack isn't restarted each frame.
    if (V3::Magnitude(toAim) < fire.f_rangeToShoot) {
        if (!fire.isFiring)
            UnitFireSeams::fire.call(self, goSubTarget ? goSubTarget : goTarget, false);
        return;
    }
    if (fire.isFiring)
        UnitFireSeams::stop.call(self);
    // Out of range with no sub-target, the unit may pick a better target; if none is found it
    // chases the old one.
    if (!goTarget || !goSubTarget)
        TargetFind();
    state = UnitState::Chase;
}

void BEUnit::stepKeepPosition(float step) {
    if (!trTarget)
        return;
    const glm::vec3 goal = trTarget->position() + vTargetOffset;
    const glm::vec3 position = transform()->position();
    const float distance = V3::Distance(position, goal);
    // Close enough to stand still, yet the state remains KeepPosition, so the unit follows again
    // when its target moves off.
    if (distance <= 0.01f)
        return;
    glm::vec3 direction = goal - position;
    direction.y = 0.0f;
    direction = V3::Normalize(direction);
    // A step longer than what is left would overshoot, so the unit is put on the goal: with step
    // 0.3 and 0.2 to go it lands exactly there and turns Idle.
    if (step > distance) {
        transform()->setPosition(goal);
        state = UnitState::Idle;
    } else {
        transform()->setPosition(position + direction * step);
        setAnim(unit_fire::eAS_MOVE);
    }
    turnTowards(direction);
}

// Turns by at most rotateSpeed radians per second. Both length checks keep a near-zero vector,
// which has no direction, from reaching LookRotation; the unit then keeps its rotation.
void BEUnit::turnTowards(const glm::vec3& direction) {
    const glm::vec3 target = V3::Normalize(direction);
    if (V3::SqrMagnitude(target) < V3::kEpsilon)
        return;
    const glm::vec3 forward = transform()->forward();
    const glm::vec3 next =
        V3::RotateTowards(forward, target, rotateSpeed * engine::Time::deltaTime(), 0.0f);
    if (V3::SqrMagnitude(next) < V3::kEpsilon)
        return;
    transform()->setRotation(engine::Quaternion::LookRotation(next));
}

// The sub-target takes precedence over the main target; null when neither is set.
engine::Transform* BEUnit::aimTransform() const {
    if (engine::Transform* sub = trSubTarget.get())
        return sub;
    return trTarget.get();
}

// Sends the stop without reading isFiring first, unlike TargetReset.
void BEUnit::fireStop() {
    UnitFireSeams::stop.call(*gameObject());
}

void BEUnit::setAnim(int animState) {
    UnitFireSeams::setAnimState.call(*gameObject(), animState);
}
