/*
 * Runs a two-stop shuttle: Update steps towards target_ until distanceTo finds it reached, then
 * gathers frame time in paused_, and once that passes pauseLength_ picks the other stop and draws
 * a new pause.
 */
#include "base/scenery/env_move.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

void EnvMove::Start() {
    drawPauseLength();
    // An object placed at neither stop keeps this target and heads for from first.
    target_ = from;
    chooseNextStop();
}

float EnvMove::distanceTo(const glm::vec3& stop) const {
    if (b_canRotate)
        return engine::Quaternion::Angle(transform()->localRotation(),
                                         engine::Quaternion::Euler(stop));
    if (b_canMove)
        return engine::Vector3::Distance(transform()->localPosition(), stop);
    // With neither flag set it counts as arrived, so only the pauses run.
    return 0.0f;
}

void EnvMove::chooseNextStop() {
    if (distanceTo(from) < kArrived)
        target_ = to;
    else if (distanceTo(to) < kArrived)
        target_ = from;
}

void EnvMove::drawPauseLength() {
    pauseLength_ = static_cast<float>(engine::Random::Range(2, 5));
}

void EnvMove::Update() {
    const float dt = engine::Time::deltaTime();
    if (distanceTo(target_) < kArrived) {
        paused_ += dt;
        if (paused_ > pauseLength_) {
            chooseNextStop();
            paused_ = 0.0f;
            drawPauseLength();
        }
        return;
    }
    if (b_canMove)
        transform()->setLocalPosition(
            engine::Vector3::MoveTowards(transform()->localPosition(), target_, kMoveSpeed * dt));
    if (b_canRotate)
        transform()->setLocalRotation(engine::Quaternion::RotateTowards(
            transform()->localRotation(), engine::Quaternion::Euler(target_), kTurnSpeed * dt));
}
