#pragma once
// BEWorker: one builder of a base. It patrols ten random walkable points of the path grid,
// walks to the building it was given (to the footprint's corner of least x and z) and works
// there until the building's job ends, and flees to the town hall when the base is attacked.
//
// States (BEWorketState):
//   Idle          creation; arrival in the town           -> MoveOver when the idle time is out
//   MoveOver      a next target was chosen                -> arrival
//   Work          arrival at the work building            -> MoveOver to patrol when the job ends
//   SaveYourselfs RunForYourLife                          -> arrival (destroyed outside the
//                                                            town; Idle or None in the town)
//   None          arrival in the town while the player may not tap -> a new job's first frame
// On arrival: with a work building it works; in any scene but the town the worker object is
// destroyed; in the town it idles when the player may tap (KPlayerData::b_canTapTutorial) and
// stands still otherwise. Walking is 1 unit per second, 3 while fleeing.
//
// Main thread; each rendered frame on the engine's frame time.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class BEAStar;
class BEWorkerManager;
class Building;

namespace engine {
class Animation;
class Transform;
}  // namespace engine

enum class BEWorketState : int {
    None = 0,
    Idle = 1,
    Move = 2,
    Work = 3,
    MoveOver = 4,
    SaveYourselfs = 5,
};

class BEWorker : public engine::Component {
  public:
    static constexpr int kPatrolPoints = 10;
    static constexpr float kArriveDistance = 0.1F;
    static constexpr float kWalkSpeed = 1.0F;
    static constexpr float kFleeSpeed = 3.0F;

    // Places a new worker on a path cell and draws its patrol points.
    void Init(BEWorkerManager* manager, int column, int row);
    // Puts the worker at the centre of that path cell.
    void SetPosition(int column, int row);
    // Sets the work building (none frees the worker) and lets it set out on its next frame.
    void SetWork(Building* building);
    // A work building is set, or the worker is working.
    bool HasWork() const;
    void SetState(BEWorketState value);
    // Chooses where to go next: the work building's corner, else the next patrol point.
    void GetPathRecalcX();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::Ref<BEWorkerManager> Manager;
    // The manager's path grid (none without a grid).
    BEAStar* AStar() const;
    engine::Ref<engine::Transform> tr;
    BEWorketState state = BEWorketState::Idle;
    float rotateSpeed = 5.0F;
    glm::vec3 posByPath{0.0F};
    engine::Ref<Building> WorkBuilding;
    bool WorkInitialized = false;
    float IdlePeriod = 0.0F;
    engine::Ref<engine::Animation> anim;
    std::string aniIdle = "idle";
    std::string aniMove = "walk";
    std::string aniWork = "work";
    std::vector<glm::vec3> subPathList;
    int subPathListID = 0;
    glm::vec3 v3_moveOver{0.0F};
    glm::vec3 dir{0.0F, 0.0F, 1.0F};
    glm::quat wantedRot{1.0F, 0.0F, 0.0F, 0.0F};
    engine::Ref<engine::Transform> t_townCenter;

  private:
    void playClip(const std::string& clip, float speed);
    // The job of the work building is over: neither in work nor being removed.
    bool jobOver() const;
    void walk(float deltaTime);
    void arrive();
};
