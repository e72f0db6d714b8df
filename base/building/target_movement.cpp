/*
 * Moves a model part between marker points in local space. Start finds the points and picks the
 * first target, Update moves the part or counts its pause, and drawTarget picks the next target
 * when the pause is over. The target position and the two pause timers are the state they share.
 */
#include "base/building/target_movement.h"

#include <string>

#include <glm/geometric.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/vector.h"

namespace {

constexpr float kArrived = 0.0001f;

float speedOf(int id, float current) {
    switch (id) {
        case Building::FIREBALL_CANNON:
            return 4.0f;
        case Building::GIANT_CROSSBOW_TOWER:
            return 2.0f;
        case Building::ION_CANNON:
            return 1000.0f;
        case Building::ROCKET_LAUNCHER_TOWER:
            return 10.0f;
        // Kinds not listed keep the speed they have, which is 1 unless it was set elsewhere.
        default:
            return current;
    }
}

}  // namespace

void TargetMovement::Start() {
    t_target = transform();
    engine::Transform* parent = transform()->parent();
    engine::Transform* up = parent ? parent->parent() : nullptr;
    engine::Transform* third = up ? up->parent() : nullptr;
    // The building is looked for exactly three levels above the part; if it isn't there, ID keeps
    // its value.
    if (third)
        if (const Building* building = third->gameObject()->GetComponent<Building>())
            ID = building->ID;
    l_coordTrans.clear();
    if (parent)
        for (engine::Transform* point : parent->FindChildrenContaining("moveCoord"))
            l_coordTrans.emplace_back(point);
    if (!l_coordTrans.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(l_coordTrans.size()));
        v3_targetToMove = l_coordTrans[static_cast<std::size_t>(index)]->localPosition();
    }
}

bool TargetMovement::drawTarget() {
    if (l_coordTrans.empty())
        return false;
    const int index = engine::Random::Range(0, static_cast<int>(l_coordTrans.size()));
    const glm::vec3 next = l_coordTrans[static_cast<std::size_t>(index)]->localPosition();
    const glm::vec3 first = l_coordTrans.front()->localPosition();
    const glm::vec3 last = l_coordTrans.back()->localPosition();
    // Exact comparison works because the target was copied from one of these points. With points
    // A, B, C and D, a part at A may go to B or C but not to D. At least three points are needed
    // for the part to keep moving.
    const bool firstToLast = v3_targetToMove == first && next == last;
    const bool lastToFirst = v3_targetToMove == last && next == first;
    if (next == v3_targetToMove || firstToLast || lastToFirst)
        return false;
    v3_targetToMove = next;
    timeToMove = 0.0f;
    f_time = engine::Random::Range(3.0f, 6.0f);
    return true;
}

void TargetMovement::Update() {
    if (!b_canRotate || !t_target)
        return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* part = t_target.get();
    if (glm::distance(part->localPosition(), v3_targetToMove) >= kArrived) {
        f_speed = speedOf(ID, f_speed);
        part->setLocalPosition(
            engine::Vector3::MoveTowards(part->localPosition(), v3_targetToMove, f_speed * dt));
        return;
    }
    timeToMove += dt;
    // A refused draw leaves timeToMove above f_time, so another draw follows in the next frame.
    if (timeToMove > f_time)
        drawTarget();
}
