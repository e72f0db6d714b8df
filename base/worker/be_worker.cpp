/*
 * Runs a base worker as a small state machine. Update first looks at the assigned building and
 * then acts on the state: idling, working or walking towards v3_moveOver. GetPathRecalcX picks
 * that target, either the building or the next patrol point found in Init; walk goes there in a
 * straight line, and arrive chooses the state that follows. The grid is reached through the
 * manager, so Init has to come before positions and patrol points can be set.
 */
#include "base/worker/be_worker.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "base/pathfinding/be_astar.h"
#include "base/worker/be_worker_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

void BEWorker::Awake() {
    tr = transform();
    if (!anim)
        anim = GetComponentInChildren<engine::Animation>(true);
}

BEAStar* BEWorker::AStar() const {
    const BEWorkerManager* manager = Manager.get();
    return manager ? manager->AStar() : nullptr;
}

void BEWorker::Init(BEWorkerManager* manager, int column, int row) {
    // Set first, because SetPosition and the patrol search below both get the grid through it.
    Manager = manager;
    dir = glm::vec3(0.0F, 0.0F, 1.0F);
    SetPosition(column, row);
    subPathList.clear();
    subPathListID = 0;
    if (BEAStar* grid = AStar()) {
        for (int i = 0; i < kPatrolPoints; ++i) {
            const AStarTile* cell = grid->FindEmpty(-1, -1);
            if (!cell)
                break;  // nothing walkable: the patrol stays short
            subPathList.push_back(grid->GetTilePos(cell->x, cell->y));
        }
    }
    SetState(BEWorketState::Idle);
}

void BEWorker::SetPosition(int column, int row) {
    BEAStar* grid = AStar();
    if (!grid)
        return;
    posByPath = grid->GetTilePos(column, row);
    transform()->setLocalPosition(posByPath);
}

// Only notes the job: the next Update sees WorkInitialized false and sets out. With null, a worker
// in the Work state looks for another target at its next Update.
void BEWorker::SetWork(Building* building) {
    WorkBuilding = building;
    WorkInitialized = false;
}

// The state counts too, so a worker whose building has just gone stays busy until Update has moved
// it on.
bool BEWorker::HasWork() const {
    return WorkBuilding.get() != nullptr || state == BEWorketState::Work;
}

void BEWorker::playClip(const std::string& clip, float speed) {
    engine::Animation* animation = anim.get();
    // When the clip is missing, whatever is playing goes on unchanged.
    if (!animation || !animation->GetClip(clip))
        return;
    if (engine::AnimationState* s = (*animation)[clip])
        s->speed = speed;
    animation->Play(clip);
}

void BEWorker::SetState(BEWorketState value) {
    state = value;
    switch (value) {
        case BEWorketState::Idle:
            playClip(aniIdle, 2.0F);
            // Update counts this down and picks a new target once it falls below zero.
            IdlePeriod = engine::Random::Range(3.0F, 10.0F);
            break;
        case BEWorketState::Work:
            playClip(aniWork, 3.0F);
            break;
        case BEWorketState::SaveYourselfs:
            // Without a town hall the flight goes to the base's centre.
            v3_moveOver = t_townCenter ? t_townCenter->position() : glm::vec3(0.0F);
            playClip(aniMove, 3.0F);
            break;
        case BEWorketState::Move:
        case BEWorketState::MoveOver:
            playClip(aniMove, 3.0F);
            break;
        case BEWorketState::None:
            break;
    }
}

void BEWorker::GetPathRecalcX() {
    // An empty patrol list leaves state and target alone, and the return keeps the modulo below
    // from dividing by zero.
    if (subPathList.empty())
        return;
    const Building* building = WorkBuilding.get();
    // For a fixed-place building the worker heads for the next patrol point instead, and arrive
    // puts it to work there.
    if (building && !Building::IsFixedPlace(building->ID)) {
        const glm::vec3 position = building->transform()->position();
        const float half = building->tileSize.x * 0.5F;
        // The target is the corner towards lower x and z, with the x size used for both axes. A
        // building at x 10, z 6 and tileSize.x 4 gives x 8, z 4.
        v3_moveOver = glm::vec3(position.x - half, position.y, position.z - half);
        SetState(BEWorketState::MoveOver);
        return;
    }
    // Stepped before use: with three points the first walks go to 1, 2, 0, then 1 again.
    subPathListID = (subPathListID + 1) % static_cast<int>(subPathList.size());
    v3_moveOver = subPathList[static_cast<std::size_t>(subPathListID)];
    SetState(BEWorketState::MoveOver);
}

// A job runs while its In flag is set and its Completed flag is not, so an upgrade that still has
// InUpgrade set but is completed counts as over.
bool BEWorker::jobOver() const {
    const Building* building = WorkBuilding.get();
    if (!building)
        return true;
    const bool inWork = building->InUpgrade && !building->UpgradeCompleted;
    const bool inRemoval = building->InRemove && !building->RemoveCompleted;
    return !inWork && !inRemoval;
}

void BEWorker::Update() {
    const float deltaTime = engine::Time::deltaTime();

    if (WorkBuilding) {
        if (!WorkInitialized) {
            GetPathRecalcX();
            WorkInitialized = true;
        } else if (jobOver()) {
            // Reset before the new target is picked; otherwise GetPathRecalcX would head for the
            // finished building again.
            WorkBuilding.reset();
            GetPathRecalcX();
            return;
        }
    }

    switch (state) {
        case BEWorketState::Idle:
            IdlePeriod -= deltaTime;
            if (IdlePeriod < 0.0F)
                GetPathRecalcX();
            break;
        case BEWorketState::Work:
            // Covers a building destroyed during the work: its reference is null by then, so the
            // check above the switch is skipped.
            if (!WorkBuilding || jobOver()) {
                WorkBuilding.reset();
                GetPathRecalcX();
            }
            break;
        case BEWorketState::Move:
        case BEWorketState::MoveOver:
        case BEWorketState::SaveYourselfs:
            walk(deltaTime);
            break;
        case BEWorketState::None:
            break;
    }
}

void BEWorker::walk(float deltaTime) {
    engine::Transform* t = transform();
    const glm::vec3 position = t->position();
    const glm::vec3 difference = v3_moveOver - position;
    const float distance = glm::length(difference);
    if (distance <= kArriveDistance) {
        arrive();
        return;
    }
    dir = difference / distance;
    if (distance > 0.01F) {
        wantedRot = engine::Quaternion::LookRotation(dir);
        // Each frame turns by a share of the angle still left, so the turn slows down as it nears
        // the walking direction.
        t->setRotation(
            engine::Quaternion::Slerp(t->rotation(), wantedRot, rotateSpeed * deltaTime));
    }
    const float speed = state == BEWorketState::SaveYourselfs ? kFleeSpeed : kWalkSpeed;
    // Never past the target: a long frame ends the walk there instead of overshooting.
    posByPath = position + dir * std::min(speed * deltaTime, distance);
    t->setPosition(posByPath);
}

void BEWorker::arrive() {
    // Tested before the scene, so a worker with a building goes to work outside the town as well
    // and is not destroyed.
    if (WorkBuilding) {
        SetState(BEWorketState::Work);
        return;
    }
    if (CurrentScene::Type() != SceneType::Town) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // In None, Update leaves the worker standing until it is given a building or another state.
    SetState(KPlayerData::b_canTapTutorial ? BEWorketState::Idle : BEWorketState::None);
}

void BEWorker::OnDestroy() {
    // The manager may already be gone when the worker is destroyed, hence the check.
    if (BEWorkerManager* manager = Manager.get())
        manager->Forget(this);
}
