// The worker manager: the worker availability table (only the first worker takes jobs; the
// airship and the lair hold it without a walk), worker creation and patrol points, and the
// grid's worker calls served while the manager lives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/building/building_seams.h"
#include "base/worker/be_worker.h"
#include "base/worker/be_worker_manager.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "tests/game/grid_support.h"

namespace {

// The building starts in upgrade because a worker lets go of a job that is no longer running; the
// row for a finished job clears the flag itself.
Building* makeBuilding(int id, const std::string& name) {
    auto* b = engine::GameObject::Create(name)->AddComponent<Building>();
    b->ID = id;
    b->InUpgrade = true;
    return b;
}

// The members are public because the lambdas of the availability table call step through a
// WorkerManagerTest reference, which protected access would refuse.
class WorkerManagerTest : public ::testing::Test {
  public:
    void SetUp() override {
        // A manager does not take over while another one is the instance, so a leftover has to be
        // cleared before the new one is added. The fixed seed then makes start cells and patrol
        // points the same in each run.
        BEWorkerManager::instance.reset();
        engine::Random::InitState(20481977);
        manager = engine::GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
        manager->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
    }
    void TearDown() override { BEWorkerManager::instance.reset(); }

    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            rig.engine.step();
    }

    // As a member the rig is built before SetUp runs and destroyed after TearDown, so the engine
    // is there whenever the manager is made or cleared.
    gridtest::GridRig rig{SceneType::Town};
    BEWorkerManager* manager = nullptr;
};

TEST_F(WorkerManagerTest, TheWorkerAvailabilityTable) {
    struct Jobs {
        Building* mine;
        Building* storage;
        Building* airship;
        Building* lair;
    };
    struct Row {
        const char* name;
        int workers;
        std::function<void(WorkerManagerTest&, BEWorkerManager&, Jobs&)> act;
        bool available;
        // The value GetAvailableWorkerCount() must give. It counts busy workers: 0 with ten idle
        // ones, 1 once the builder has the mine.
        int count;
        // Whether GetAvailableWorker() finds the builder. This differs from WorkerAvailable()
        // while the airship or the lair holds it: the builder has no job of its own then, yet no
        // new work may start.
        bool builderFree;
        // Index into Jobs of the builder's job (-1 none).
        int job;
    };
    // Turns a member of Jobs into an action, so a row can name its building before the buildings
    // of that row exist; the pointer is resolved when the row runs.
    const auto give = [](Building* Jobs::*b) {
        return [b](WorkerManagerTest&, BEWorkerManager& m, Jobs& j) { m.SetWorker(j.*b); };
    };
    const Row rows[] = {
        {"no workers", 0, give(&Jobs::mine), false, 0, false, -1},
        {"ten idle workers", 10, [](auto&, auto&, auto&) {}, true, 0, true, -1},
        {"the builder takes a job", 10, give(&Jobs::mine), false, 1, false, 0},
        {"the airship holds the builder", 10, give(&Jobs::airship), false, 0, true, -1},
        {"the lair holds the builder", 10, give(&Jobs::lair), false, 0, true, -1},
        {"the airship's work ends", 10,
         [](auto&, BEWorkerManager& m, Jobs& j) {
             m.SetWorker(j.airship);
             // Null ends the hold of the airship. The builder never had a job here, so it is
             // simply available again.
             m.SetWorker(nullptr);
         },
         true, 0, true, -1},
        {"a second job while the first runs", 10,
         [](auto&, BEWorkerManager& m, Jobs& j) {
             m.SetWorker(j.mine);
             // The storage must not replace the mine: the builder keeps job 0 and the count stays
             // 1.
             m.SetWorker(j.storage);
         },
         false, 1, false, 0},
        {"the second job is cancelled, the first still runs", 10,
         [](auto&, BEWorkerManager& m, Jobs& j) {
             m.SetWorker(j.mine);
             m.SetWorker(j.storage);
             // The null belongs to the storage that was turned away. The mine is still in upgrade,
             // so the builder has to stay with it.
             m.SetWorker(nullptr);
         },
         false, 1, false, 0},
        {"the job ends", 10,
         [](WorkerManagerTest& t, BEWorkerManager& m, Jobs& j) {
             m.SetWorker(j.mine);
             // The builder is under way when the upgrade ends; the two frames after that give its
             // own update time to notice and drop the job.
             t.step(30);
             j.mine->InUpgrade = false;
             t.step(2);
         },
         true, 0, true, -1},
        {"the work building is deleted", 10,
         [](WorkerManagerTest& t, BEWorkerManager& m, Jobs& j) {
             m.SetWorker(j.mine);
             t.step(5);
             engine::Object::Destroy(j.mine->gameObject());
             // No frame runs after the Destroy, so it is this call that frees the builder and not
             // the worker's own update.
             GroundSeams::workerClear.call();
         },
         true, 0, true, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new manager. The instance is cleared first, then the old object
        // is destroyed and one frame runs to finish that, and SetUp makes the next manager.
        // Otherwise a job or hold from one row would reach the next.
        WorkerManagerTest::TearDown();
        engine::Object::Destroy(manager->gameObject());
        step(1);
        WorkerManagerTest::SetUp();
        Jobs jobs{makeBuilding(Building::GOLD_MINE, "mine"),
                  makeBuilding(Building::GOLD_STORAGE, "storage"),
                  makeBuilding(Building::AIRSHIP, "airship"),
                  makeBuilding(Building::DRAGON_RIDER, "lair")};
        manager->CreateWorker(row.workers);
        ASSERT_EQ(manager->Workers.size(), static_cast<std::size_t>(row.workers));
        row.act(*this, *manager, jobs);

        EXPECT_EQ(manager->WorkerAvailable(), row.available);
        EXPECT_EQ(manager->GetAvailableWorkerCount(), row.count);
        EXPECT_EQ(manager->GetAvailableWorker() != nullptr, row.builderFree);
        if (row.builderFree) {
            EXPECT_EQ(manager->GetAvailableWorker(), manager->Workers.front().get());
        }
        // The order has to match the members of Jobs, as row.job is an index into this array; 0
        // means the mine.
        Building* const all[] = {jobs.mine, jobs.storage, jobs.airship, jobs.lair};
        // The row without workers has no front element to look at.
        if (!manager->Workers.empty()) {
            const BEWorker& builder = *manager->Workers.front();
            EXPECT_EQ(builder.WorkBuilding.get(), row.job < 0 ? nullptr : all[row.job]);
        }
        for (std::size_t i = 1; i < manager->Workers.size(); ++i) {
            EXPECT_FALSE(manager->Workers[i]->HasWork()) << "worker " << i << " only patrols";
        }
    }
}

TEST_F(WorkerManagerTest, CreatedWorkersStandOnCellCentresAndPatrolWalkableCells) {
    BEAStar& grid = rig.ground->AStar;
    ASSERT_TRUE(grid.HasTiles());
    // Block the left half of the path grid.
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width / 2; ++x)
            grid.SetTileMode(x, y, 1);

    manager->CreateWorker(10);
    EXPECT_EQ(manager->Count, 10);
    ASSERT_EQ(manager->Workers.size(), 10u);
    bool anyOnBlocked = false;
    for (const auto& ref : manager->Workers) {
        const BEWorker& w = *ref;
        EXPECT_EQ(w.transform()->parent(), manager->trUnitRoot.get());
        EXPECT_EQ(w.gameObject()->tag(), "Worker");
        EXPECT_EQ(w.state, BEWorketState::Idle);
        EXPECT_GE(w.IdlePeriod, 3.0F);
        EXPECT_LE(w.IdlePeriod, 10.0F);
        const glm::vec3 at = w.transform()->localPosition();
        const AStarTile* cell = grid.GetTile(at);
        ASSERT_TRUE(cell);
        const glm::vec3 centre = grid.GetTilePos(cell->x, cell->y);
        // Just x and z are compared, as the cell centre is a place on the ground plan; the height
        // is left open.
        EXPECT_FLOAT_EQ(at.x, centre.x);
        EXPECT_FLOAT_EQ(at.z, centre.z);
        // Gathered over all ten workers, since a single one may well start on a walkable cell. The
        // fixed seed keeps the outcome from changing between runs.
        anyOnBlocked = anyOnBlocked || !cell->Walkable();
        ASSERT_EQ(w.subPathList.size(), 10u);
        for (const glm::vec3& p : w.subPathList) {
            const AStarTile* pc = grid.GetTile(p);
            ASSERT_TRUE(pc);
            EXPECT_TRUE(pc->Walkable()) << pc->x << "," << pc->y;
            EXPECT_EQ(p, grid.GetTilePos(pc->x, pc->y));
        }
    }
    EXPECT_TRUE(anyOnBlocked) << "a worker starts on any cell, walkable or not";
}

TEST_F(WorkerManagerTest, WithNothingWalkableThePatrolStaysEmptyAndTheWorkerStays) {
    BEAStar& grid = rig.ground->AStar;
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            grid.SetTileMode(x, y, 1);
    manager->CreateWorker(1);
    ASSERT_EQ(manager->Workers.size(), 1u);
    BEWorker& w = *manager->Workers.front();
    EXPECT_TRUE(w.subPathList.empty());
    const glm::vec3 start = w.transform()->position();
    // Sixty frames make one second, so this is 12 s, longer than the longest idle period of 10 s.
    // The wait runs out at least once, and the worker then has to cope with an empty patrol list.
    step(60 * 12);
    EXPECT_EQ(w.transform()->position(), start);
    EXPECT_EQ(w.state, BEWorketState::Idle);
}

TEST_F(WorkerManagerTest, WorkersComeFromTheirTemplate) {
    engine::Resources::RegisterTemplate(
        "Prefabs/Character/TestWorker",
        [](engine::GameObject& root) { root.AddComponent<BEWorker>()->rotateSpeed = 7.0F; });
    manager->prefWorker = engine::Resources::LoadTemplate("Prefabs/Character/TestWorker");
    manager->CreateWorker(2);
    ASSERT_EQ(manager->Workers.size(), 2u);
    for (const auto& ref : manager->Workers) {
        EXPECT_EQ(ref->gameObject()->name(), "TestWorker(Clone)");
        // The template brings its own BEWorker, so the manager has to use that one and not add a
        // second.
        EXPECT_EQ(ref->gameObject()->GetComponents<BEWorker>().size(), 1u);
        EXPECT_EQ(ref->rotateSpeed, 7.0F);
    }
    // The registration is not tied to the rig or the manager, so it is taken out by hand to keep
    // it from later tests.
    engine::Resources::Unregister("Prefabs/Character/TestWorker");
}

TEST_F(WorkerManagerTest, TheGridReachesTheWorkersWhileTheManagerLives) {
    manager->CreateWorker(3);
    auto entry = rig.ground->KBuildingAdd(gridtest::townRecord(3, 1, -2, 5, 3, "mine-1"));
    ASSERT_TRUE(entry.building);
    // Both flags together make this a building with work still running, which is what the grid
    // looks for in the next call.
    entry.building->InUpgrade = true;
    entry.building->UpgradeCompleted = false;

    // The call starts at the grid and reaches the manager through the functions it installed in
    // GroundSeams. No frame runs before the checks, so job and position have to be set within the
    // call.
    rig.ground->SetWorkingBuildingWorker();
    BEWorker& builder = *manager->Workers.front();
    EXPECT_EQ(builder.WorkBuilding.get(), entry.building.get());
    EXPECT_FALSE(manager->WorkerAvailable());
    const AStarTile* cell = rig.ground->GetBuidingAStarTile(*entry.building);
    ASSERT_TRUE(cell);
    EXPECT_EQ(builder.transform()->localPosition(), rig.ground->AStar.GetTilePos(cell->x, cell->y))
        << "put on the building's path cell";

    // Deleting the building frees the builder.
    rig.ground->BuildingDelete(entry);
    EXPECT_TRUE(manager->WorkerAvailable());

    // A second manager does not take over, and going away leaves the first one's calls.
    auto* second = engine::GameObject::Create("Second")->AddComponent<BEWorkerManager>();
    EXPECT_EQ(BEWorkerManager::instance.get(), manager);
    // The second manager never became the instance, so its end must not remove functions that
    // belong to the first.
    engine::Object::Destroy(second->gameObject());
    step(1);
    EXPECT_TRUE(GroundSeams::workerTake.installed());
    EXPECT_TRUE(GroundSeams::workerClear.installed());

    engine::Object::Destroy(manager->gameObject());
    // The destroyed manager takes its functions out within this frame; a function left behind
    // would point to a manager that is gone.
    step(1);
    EXPECT_FALSE(BEWorkerManager::instance);
    EXPECT_FALSE(GroundSeams::workerTake.installed());
    EXPECT_FALSE(GroundSeams::workerClear.installed());
}

}  // namespace
