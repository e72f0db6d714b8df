// BEUnit's sub-path: computing one on the base's path grid and walking it (state Move).
#include "base/pathfinding/be_astar.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/unit_seams.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace V3 = engine::Vector3;

// The state changes to Move only after a path is found. Without a grid, a tile or a path, the
// state and the old subPath stay as they were, though MoveTargetTile already names the new goal
// once its tile is known.
void BEUnit::GetPathSub(const glm::vec3& unitPosition, const glm::vec3& goalPosition) {
    BEAStar* grid = AStar();
    if (!grid)
        return;
    AStarTile* goal = grid->GetTile(goalPosition);
    if (!goal)
        return;
    MoveTargetTile = glm::vec2(static_cast<float>(goal->x), static_cast<float>(goal->y));
    AStarTile* start = grid->GetTile(unitPosition);
    if (!start || !grid->PathFind(*start, *goal))
        return;
    // The path is copied out of the grid, so a later search there cannot change the route this
    // unit is walking.
    subPath = grid->Path;
    subPathID = 0;
    state = UnitState::Move;
}

void BEUnit::stepMove(float step) {
    if (subPath.empty()) {
        state = UnitState::Chase;
        return;
    }
    fMoveDistance = step;
    setAnim(unit_fire::eAS_MOVE);
    if (b_needToFind) {
        if (engine::GameObject* forced = go_needToFind.get()) {
            const float range = ReadUnitFire(*gameObject()).f_rangeToShoot;
            if (V3::Distance(transform()->position(), forced->transform()->position()) < range)
                TargetSet(forced);
        } else {
            // The forced target no longer exists, so the flag is dropped as well; otherwise the
            // reset would repeat in each frame of the walk.
            b_needToFind = false;
            TargetReset();
        }
    }
    // Computed once per frame, so each path point handled in this frame turns the unit by the same
    // fraction.
    const float turn = rotateSpeed * engine::Time::deltaTime();
    // fMoveDistance is the length left to walk in this frame. With 0.5 left and the next point 0.2
    // away, the unit walks 0.2, moves on to the following point and spends the remaining 0.3
    // towards it, so corners cost no speed.
    while (fMoveDistance > 0.001f && subPathID < static_cast<int>(subPath.size())) {
        const glm::vec3 point = subPath[static_cast<std::size_t>(subPathID)];
        const glm::vec3 position = transform()->position();
        const float d = V3::Distance(position, point);
        float walked = fMoveDistance;
        if (d < fMoveDistance) {
            ++subPathID;
            if (subPathID >= static_cast<int>(subPath.size())) {
                // The last point is within reach, so the walk ends here without covering the final
                // bit, and Chase takes over from the present position.
                state = UnitState::Chase;
                return;
            }
            walked = d;
        }
        fMoveDistance -= walked;
        const glm::vec3 toPoint = point - position;
        const glm::vec3 direction = V3::Normalize(toPoint);
        // A point practically underfoot gives no usable direction to look along, so the rotation
        // is kept.
        if (V3::Magnitude(toPoint) > 0.01f)
            transform()->setRotation(engine::Quaternion::Slerp(
                transform()->rotation(), engine::Quaternion::LookRotation(direction), turn));
        transform()->setPosition(position + direction * walked);
    }
}
