#pragma once
// BEWorkerManager: the builders of a base scene (BEWorkerManager::instance, the first one
// created in the scene). It makes the workers and hands out the one job of the base: only the
// first worker of the list takes jobs, so WorkerAvailable tells whether a new construction,
// upgrade or removal may start. The other workers only patrol.
//
// While it is the instance it serves the grid's worker calls (GroundSeams::workerTake and
// workerClear, base/building/building_seams.h); it clears them when it goes.
//
// Decision, RunForYourLife with no town hall: the workers flee to the centre of the base (the
// world origin, where the grid is centred) at the fleeing speed, and arrive there as they
// would at the town hall (vanishing outside the town). The same holds in the town outside a
// tutorial, where no town hall is looked up.
//
// Main thread.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class BEAStar;
class BEGround;
class BEWorker;
class Building;

namespace engine {
class Template;
class Transform;
}  // namespace engine

class BEWorkerManager : public engine::Component {
  public:
    static inline engine::Ref<BEWorkerManager> instance;

    // Sets Count and adds that many workers at random cells of the path grid.
    void CreateWorker(int count);
    // Gives the builder a job, or frees the builder (none). The airship and the dragon lair
    // take the builder without it walking there.
    void SetWorker(Building* building);
    // The builder is free to take a job; false without workers.
    bool WorkerAvailable() const;
    // The builder when it has no work; none otherwise or without workers.
    BEWorker* GetAvailableWorker() const;
    // 1 when the builder has work, 0 when it has none or there are no workers (the scenes
    // create their workers when this is 0 or less).
    int GetAvailableWorkerCount() const;
    // When the builder has work, it sets out for its building again (the building moved).
    void AdjustWorkerToBuilding();
    // Sends every worker fleeing to the town hall (battle, or the town's tutorial raid).
    void RunForYourLife(bool isTutorial);

    // The first worker of the list (the one that takes jobs); none without workers.
    BEWorker* Builder() const;
    // The path grid of the base: the grid's, or none without a grid.
    BEAStar* AStar() const;
    // A worker that left the scene.
    void Forget(const BEWorker* worker);

    void Awake() override;
    void OnDestroy() override;

    // The base's grid (the scene's grid when not set).
    engine::Ref<BEGround> Ground;
    // The worker's object template; without one a worker is a bare object with its component.
    std::shared_ptr<engine::Template> prefWorker;
    engine::Ref<engine::Transform> trUnitRoot;
    int Count = 0;
    std::vector<engine::Ref<BEWorker>> Workers;
    bool b_canBuild = true;

  private:
    const void* takeToken_ = nullptr;
    const void* clearToken_ = nullptr;
};
