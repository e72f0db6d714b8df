/*
 * Creates the base's workers and controls its single job through two values: whether the first
 * worker in the list has work, and b_canBuild. The first manager to wake becomes the instance and
 * installs the two grid handlers, which end in SetWorker. Queries go through Builder, so a change
 * at the front of the list changes who takes jobs.
 */
#include "base/worker/be_worker_manager.h"

#include <algorithm>

#include "base/building/building.h"
#include "base/building/building_seams.h"
#include "base/grid/be_ground.h"
#include "base/pathfinding/be_astar.h"
#include "base/worker/be_worker.h"
#include "client/scene/current_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

void BEWorkerManager::Awake() {
    if (!Ground)
        Ground = BEGround::instance();
    // A later manager stops here, so it installs no handlers and its tokens stay null; it still
    // has its Ground.
    if (instance)
        return;
    instance = this;
    // The handlers hold a Ref and test it at each call, so they do nothing once the manager is
    // gone.
    const engine::Ref<BEWorkerManager> self = this;
    takeToken_ = GroundSeams::workerTake.install([self](Building& building, int column, int row) {
        BEWorkerManager* manager = self.get();
        if (!manager)
            return;
        if (BEWorker* worker = manager->GetAvailableWorker()) {
            // The worker is placed first, because SetWorker may make it set out from where it
            // stands.
            worker->SetPosition(column, row);
            manager->SetWorker(&building);
        }
    });
    clearToken_ = GroundSeams::workerClear.install([self] {
        if (BEWorkerManager* manager = self.get())
            manager->SetWorker(nullptr);
    });
}

void BEWorkerManager::OnDestroy() {
    GroundSeams::workerTake.clearIf(takeToken_);
    GroundSeams::workerClear.clearIf(clearToken_);
    takeToken_ = nullptr;
    clearToken_ = nullptr;
    if (instance == this)
        instance.reset();
}

BEAStar* BEWorkerManager::AStar() const {
    BEGround* ground = Ground.get();
    return ground ? &ground->AStar : nullptr;
}

// The result can also be null when the front entry's worker is gone, so callers test it even when
// the list is not empty.
BEWorker* BEWorkerManager::Builder() const {
    return Workers.empty() ? nullptr : Workers.front().get();
}

// Workers are added to those already listed, while Count keeps only the latest request: calls with
// 2 and then 1 leave Count at 1.
void BEWorkerManager::CreateWorker(int count) {
    Count = count;
    BEAStar* grid = AStar();
    const int width = grid ? grid->width : 0;
    const int height = grid ? grid->height : 0;
    for (int i = 0; i < count; ++i) {
        const int column = engine::Random::Range(0, width);
        const int row = engine::Random::Range(0, height);
        engine::GameObject* go = prefWorker ? engine::Object::Instantiate(prefWorker)
                                            : engine::GameObject::Create("Worker");
        if (!go)
            continue;
        go->setTag("Worker");
        if (engine::Transform* root = trUnitRoot.get())
            go->transform()->SetParent(root, false);
        BEWorker* worker = go->GetComponent<BEWorker>();
        if (!worker)
            worker = go->AddComponent<BEWorker>();
        worker->Init(this, column, row);
        Workers.emplace_back(worker);
        SetWorker(nullptr);
    }
}

// An idle builder is given the building or is freed. One that has work keeps it, and only
// b_canBuild changes, so WorkerAvailable stays false until that work ends.
void BEWorkerManager::SetWorker(Building* building) {
    BEWorker* builder = Builder();
    if (!builder)
        return;
    if (!builder->HasWork()) {
        if (!building) {
            b_canBuild = true;
            builder->SetWork(nullptr);
        } else if (Building::IsFixedPlace(building->ID)) {
            // The airship and the lair hold the builder without it walking there.
            b_canBuild = false;
        } else {
            builder->SetWork(building);
        }
        return;
    }
    b_canBuild = building == nullptr;
}

bool BEWorkerManager::WorkerAvailable() const {
    const BEWorker* builder = Builder();
    // Both tests are needed: a fixed-place building lowers b_canBuild while HasWork stays false,
    // and an ordinary job makes HasWork true without touching the flag.
    return builder && b_canBuild && !builder->HasWork();
}

BEWorker* BEWorkerManager::GetAvailableWorker() const {
    BEWorker* builder = Builder();
    return builder && !builder->HasWork() ? builder : nullptr;
}

int BEWorkerManager::GetAvailableWorkerCount() const {
    const BEWorker* builder = Builder();
    return builder && builder->HasWork() ? 1 : 0;
}

void BEWorkerManager::AdjustWorkerToBuilding() {
    BEWorker* builder = Builder();
    // HasWork can be true without a work building, and GetPathRecalcX would then choose a patrol
    // point.
    if (builder && builder->HasWork() && builder->WorkBuilding)
        builder->GetPathRecalcX();
}

void BEWorkerManager::RunForYourLife(bool isTutorial) {
    engine::Transform* target = nullptr;
    if (CurrentScene::Type() == SceneType::Battle || isTutorial) {
        if (BEGround* ground = Ground.get()) {
            for (const BEGround::sBuilding& entry : ground->Buildings)
                if (entry.ID == Building::CAPITOLIUM && entry.building) {
                    target = entry.building->transform();
                    break;
                }
        }
    }
    // Copied: a worker may leave the list while the others are told.
    const std::vector<engine::Ref<BEWorker>> workers = Workers;
    for (const engine::Ref<BEWorker>& ref : workers)
        if (BEWorker* worker = ref.get()) {
            // The target is set before the state, so it is already in place when SetState runs.
            worker->t_townCenter = target;
            worker->SetState(BEWorketState::SaveYourselfs);
        }
}

// Entries whose worker is already gone are dropped too. If the front one goes, the next worker
// becomes the builder, with b_canBuild unchanged.
void BEWorkerManager::Forget(const BEWorker* worker) {
    std::erase_if(Workers, [worker](const engine::Ref<BEWorker>& ref) {
        return !ref || ref.get() == worker;
    });
}
