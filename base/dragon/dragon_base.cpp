/*
 * Runs the dragon's loop of waiting and flying. setIdle starts a timed wait, the wait ends in
 * MoveTo, and Update steps the flight until it arrives and calls setIdle again. Awake only looks
 * up the target marker; a call to setGender or setIdle starts the loop. The marker's position is
 * the flight goal, so without a marker Update does not move the dragon.
 */
#include "base/dragon/dragon_base.h"

#include "base/dragon/dragon_flight.h"

#include <glm/geometric.hpp>

#include "client/player/kplayer_data.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace {

constexpr float kSpeed = 5.0f;
constexpr float kTurn = 5.0f;
constexpr float kHeight = 10.0f;

}  // namespace

void DragonBase::Awake() {
    if (!target)
        if (engine::GameObject* marker = engine::GameObject::Find("DragonTarget"))
            target = marker->transform();
}

engine::Transform* DragonBase::dragonTransform() const {
    return go_dragon ? go_dragon->transform() : transform();
}

void DragonBase::play(const engine::AnimationClipPtr& male,
                      const engine::AnimationClipPtr& female) {
    const engine::AnimationClipPtr& clip = dragonGender == eDG_FEMALE ? female : male;
    if (anim && clip)
        anim->Play(clip->name);
}

void DragonBase::setGender(int gender) {
    dragonGender = static_cast<eDragonGender>(gender);
    KPlayerData::currentDragon = gender;
    setIdle();
}

void DragonBase::setIdle() {
    eds_stateOfTheDragon = eDES_IDLE;
    play(aniMaleIdle, aniFemaleIdle);
    IdlePeriod = engine::Random::Range(0.0f, 10.0f);
    // One idle wait at a time: a new one replaces the one running.
    StopCoroutine(idle_);
    idle_ = StartCoroutine(idleThenFly(IdlePeriod));
}

engine::Routine DragonBase::idleThenFly(float seconds) {
    co_await engine::wait::seconds(seconds);
    // The flight is stepped from posByPath, and MoveTo does not set it, so the start point is
    // taken from the model here.
    posByPath = dragonTransform()->position();
    // A side is chosen first, then a distance on it, so x never falls between -18 and 18; z leaves
    // out -12 to 18 likewise.
    const float x = engine::Random::CoinFlip() ? engine::Random::Range(18.0f, 35.0f)
                                               : engine::Random::Range(-26.0f, -18.0f);
    const float z = engine::Random::CoinFlip() ? engine::Random::Range(18.0f, 35.0f)
                                               : engine::Random::Range(-22.0f, -12.0f);
    MoveTo(glm::vec3(x, kHeight, z));
}

void DragonBase::MoveTo(const glm::vec3& destination) {
    if (target)
        target->setPosition(destination);
    eds_stateOfTheDragon = eDES_MOVE;
    play(aniMaleMove, aniFemaleMove);
    b_canMove = true;
}

void DragonBase::Update() {
    if (!b_canMove || !target)
        return;
    const float dt = engine::Time::deltaTime();
    // The dragon is told it is idle before it takes its last step.
    const glm::vec3 goal = target->position();
    // At dt 0.02 a step is 0.1, so arrival is the frame with less than that left; the step below
    // then covers just the remainder.
    if (kSpeed * dt > glm::distance(posByPath, goal)) {
        setIdle();
        b_canMove = false;
    }
    StepDragonFlight(posByPath, goal, *dragonTransform(), kSpeed, kTurn, dt);
}
