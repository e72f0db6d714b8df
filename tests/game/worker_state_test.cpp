// One worker's day: walking to its job and working there, back to patrol when the job ends,
// the arrival rules by scene and tutorial, a moved building, the clips of the states, and the
// flight to the town hall.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "base/worker/be_worker.h"
#include "base/worker/be_worker_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/random.h"
#include "tests/game/grid_support.h"

namespace {

// A rig of the given scene kind with a manager and one worker standing at a known point.
struct WorkerRig {
    // The grid rig is built first, in the initializer list, as the objects below need its engine.
    // CreateWorker puts the worker on a random cell, so it is moved to the origin to give the
    // walks known lengths.
    explicit WorkerRig(SceneType type) : rig(type) {
        BEWorkerManager::instance.reset();
        engine::Random::InitState(99);
        manager = engine::GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
        manager->CreateWorker(1);
        worker = manager->Workers.front().get();
        worker->transform()->setPosition(glm::vec3(0.0F));
    }
    // The body runs before the members are destroyed, so the instance is cleared while the rig's
    // engine still lives.
    ~WorkerRig() { BEWorkerManager::instance.reset(); }

    // A building of the kind in work, its footprint starting at tile position `at`.
    Building* jobAt(int id, glm::vec3 at, float size) {
        auto* b = engine::GameObject::Create("Job")->AddComponent<Building>();
        b->ID = id;
        // The worker's goal is half of this size below the building's position on x and z: size 2
        // at (4.5, 0, 1) gives (3.5, 0, 0).
        b->tileSize = glm::vec2(size, size);
        b->InUpgrade = true;
        b->transform()->setPosition(at);
        return b;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            rig.engine.step();
    }
    // Steps until the state is reached; the frames it took (-1 past the limit).
    int stepUntil(BEWorketState state, int limit = 60 * 60) {
        // Steps before it looks, so the count includes the frame that reached the state, and a
        // state that already holds gives 1. The default limit of 3600 frames is one minute.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!worker || worker->state == state)
                return i;
        }
        return -1;
    }
    float distanceFromOrigin() const { return glm::length(worker->transform()->position()); }

    gridtest::GridRig rig;
    BEWorkerManager* manager = nullptr;
    BEWorker* worker = nullptr;
};

TEST(WorkerStateTest, TheBuilderWalksToItsJobWorksAndGoesBackToPatrol) {
    // The flag is shared by the whole process and decides what a worker does on arrival, so the
    // test sets it instead of relying on what ran before.
    KPlayerData::b_canTapTutorial = true;
    WorkerRig r(SceneType::Town);
    // Footprint 2 x 2 centred at (4.5, 0, 1): its corner of least x and z is (3.5, 0, 0).
    Building* job = r.jobAt(Building::GOLD_MINE, glm::vec3(4.5F, 0.0F, 1.0F), 2.0F);
    r.manager->SetWorker(job);
    ASSERT_EQ(r.worker->WorkBuilding.get(), job);
    // Taking a job just stores it; the worker sets out in its next update.
    EXPECT_FALSE(r.worker->WorkInitialized);

    r.step();
    EXPECT_TRUE(r.worker->WorkInitialized) << "set out on the first frame";
    EXPECT_EQ(r.worker->state, BEWorketState::MoveOver);
    EXPECT_EQ(r.worker->v3_moveOver, glm::vec3(3.5F, 0.0F, 0.0F));
    r.step(60);
    EXPECT_NEAR(r.distanceFromOrigin(), 1.0F, 0.05F) << "one unit per second";

    const int frames = r.stepUntil(BEWorketState::Work);
    ASSERT_NE(frames, -1);
    // The way is 3.5 units and the worker counts as arrived 0.1 before the goal, so it walks 3.4
    // s, or 204 frames. The 61 frames stepped above are part of that; 6 frames either way are
    // allowed.
    EXPECT_NEAR(61 + frames, 60 * 3.4, 6) << "3.5 units less the arrival distance";
    EXPECT_TRUE(r.worker->HasWork());
    r.step(120);
    EXPECT_EQ(r.worker->state, BEWorketState::Work) << "works while the job runs";

    // Completing the job is enough. The worker reads the flag in its next frame, drops the
    // building and picks its next target in that same frame.
    job->UpgradeCompleted = true;
    r.step();
    EXPECT_FALSE(r.worker->WorkBuilding);
    EXPECT_EQ(r.worker->state, BEWorketState::MoveOver);
    EXPECT_EQ(r.worker->v3_moveOver, r.worker->subPathList[1]) << "the next patrol point";
    EXPECT_TRUE(r.manager->WorkerAvailable());
    ASSERT_NE(r.stepUntil(BEWorketState::Idle), -1);
    // The arrival distance of 0.1 with a little room for rounding.
    EXPECT_LT(glm::distance(r.worker->transform()->position(), r.worker->subPathList[1]), 0.11F);
}

TEST(WorkerStateTest, ARemovalIsWorkUntilItCompletes) {
    WorkerRig r(SceneType::Town);
    // The goal is the corner at (0.1, 0, 0.1), about 0.14 from the origin and so just outside the
    // arrival distance; a few frames bring the worker there.
    Building* job = r.jobAt(Building::GOLD_MINE, glm::vec3(0.6F, 0.0F, 0.6F), 1.0F);
    job->InUpgrade = false;
    // With the upgrade off, the removal flag alone has to count as work, and RemoveCompleted has
    // to end it.
    job->InRemove = true;
    r.manager->SetWorker(job);
    ASSERT_NE(r.stepUntil(BEWorketState::Work), -1);
    r.step(30);
    EXPECT_EQ(r.worker->state, BEWorketState::Work);
    job->RemoveCompleted = true;
    r.step();
    EXPECT_EQ(r.worker->state, BEWorketState::MoveOver);
    EXPECT_FALSE(r.worker->HasWork());
}

// A job comes first: with one the worker works in the town and in battle, whatever the tap flag
// says. Without one it vanishes in the view and in battle, and in the town the flag decides
// between Idle and None.
TEST(WorkerStateTest, ArrivalBySceneAndTutorial) {
    struct Case {
        const char* name;
        SceneType scene;
        bool canTap;
        bool withJob;
        bool destroyed;
        BEWorketState state;
    };
    const Case cases[] = {
        {"town, player may tap", SceneType::Town, true, false, false, BEWorketState::Idle},
        {"town, tutorial step", SceneType::Town, false, false, false, BEWorketState::None},
        {"town, with a job", SceneType::Town, false, true, false, BEWorketState::Work},
        {"view", SceneType::View, true, false, true, BEWorketState::None},
        {"battle", SceneType::Battle, true, false, true, BEWorketState::None},
        {"battle, with a job", SceneType::Battle, true, true, false, BEWorketState::Work},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KPlayerData::b_canTapTutorial = c.canTap;
        WorkerRig r(c.scene);
        // Some cases destroy the worker. The Ref turns null then, while the raw pointer in the rig
        // would not, so the loop and the checks below use the Ref.
        engine::Ref<BEWorker> worker = r.worker;
        if (c.withJob)
            r.manager->SetWorker(r.jobAt(Building::QUARRY, glm::vec3(1.5F, 0.0F, 1.5F), 2.0F));
        // The same point the job leads to, as 1.5 less half of size 2 is 0.5. It lies about 0.7
        // units off, a walk of well under a second, so the 120 frames below are plenty.
        worker->v3_moveOver = glm::vec3(0.5F, 0.0F, 0.5F);
        worker->SetState(BEWorketState::MoveOver);
        if (!c.withJob)
            worker->IdlePeriod = 100.0F;
        for (int i = 0; i < 120 && worker; ++i)
            r.step();
        if (c.destroyed) {
            EXPECT_FALSE(worker) << "vanished on arrival";
            // The manager has to drop the vanished worker from its list as well, not keep an empty
            // entry.
            EXPECT_TRUE(r.manager->Workers.empty());
            continue;
        }
        ASSERT_TRUE(worker);
        EXPECT_EQ(worker->state, c.state);
    }
    // Puts the shared flag back, as some of the cases leave it false.
    KPlayerData::b_canTapTutorial = true;
}

TEST(WorkerStateTest, AMovedBuildingSendsTheBuilderToItsNewPlace) {
    WorkerRig r(SceneType::Town);
    Building* job = r.jobAt(Building::LUMBER_MILL, glm::vec3(2.0F, 0.0F, 2.0F), 2.0F);
    r.manager->SetWorker(job);
    ASSERT_NE(r.stepUntil(BEWorketState::Work), -1);
    job->transform()->setPosition(glm::vec3(-3.0F, 0.0F, -3.0F));
    // The building moves without telling the worker, so the goal is worked out again here: -3 less
    // 1 gives -4 on x and z. The worker leaves Work within the call, before a frame runs.
    r.manager->AdjustWorkerToBuilding();
    EXPECT_EQ(r.worker->state, BEWorketState::MoveOver);
    EXPECT_EQ(r.worker->v3_moveOver, glm::vec3(-4.0F, 0.0F, -4.0F));
    ASSERT_NE(r.stepUntil(BEWorketState::Work), -1);
    EXPECT_LT(glm::distance(r.worker->transform()->position(), glm::vec3(-4.0F, 0.0F, -4.0F)),
              0.11F);

    // Without work, nothing moves.
    job->InUpgrade = false;
    r.step();
    const glm::vec3 target = r.worker->v3_moveOver;
    r.manager->AdjustWorkerToBuilding();
    EXPECT_EQ(r.worker->v3_moveOver, target);
}

TEST(WorkerStateTest, AWorkerWhoseBuildingIsDeletedFinishesItsWalkThenIdles) {
    KPlayerData::b_canTapTutorial = true;
    WorkerRig r(SceneType::Town);
    Building* job = r.jobAt(Building::GOLD_MINE, glm::vec3(3.0F, 0.0F, 3.0F), 2.0F);
    r.manager->SetWorker(job);
    // After half a second about half a unit of the 2.8 to the corner at (2, 0, 2) is done, so the
    // building goes away in the middle of the walk.
    r.step(30);
    ASSERT_EQ(r.worker->state, BEWorketState::MoveOver);
    engine::Object::Destroy(job->gameObject());
    r.step();
    EXPECT_EQ(r.worker->state, BEWorketState::MoveOver) << "the walk goes on";
    // The worker keeps its goal as a point of its own, so it needs no building to finish the walk.
    // With no job left it idles on arrival.
    EXPECT_EQ(r.worker->v3_moveOver, glm::vec3(2.0F, 0.0F, 2.0F));
    ASSERT_NE(r.stepUntil(BEWorketState::Idle), -1);
    EXPECT_LT(glm::distance(r.worker->transform()->position(), glm::vec3(2.0F, 0.0F, 2.0F)), 0.11F);
}

TEST(WorkerStateTest, TheStatesPlayTheirClipsAtTheirSpeeds) {
    WorkerRig r(SceneType::Town);
    auto* anim = r.worker->gameObject()->AddComponent<engine::Animation>();
    for (const char* name : {"idle", "walk", "work"}) {
        anim->AddClip(std::make_shared<engine::AnimationClip>(name, 1.0F), name);
    }
    // The worker was created before this component was added, so the reference is set by hand.
    r.worker->anim = anim;
    struct Case {
        BEWorketState state;
        const char* clip;
        float speed;
    };
    for (const Case c :
         {Case{BEWorketState::Idle, "idle", 2.0F}, Case{BEWorketState::Work, "work", 3.0F},
          Case{BEWorketState::MoveOver, "walk", 3.0F}, Case{BEWorketState::Move, "walk", 3.0F},
          Case{BEWorketState::SaveYourselfs, "walk", 3.0F}}) {
        // Three of the cases share the walk clip. Without the stop, a clip still playing from the
        // case before would satisfy the check.
        anim->Stop();
        r.worker->SetState(c.state);
        EXPECT_TRUE(anim->IsPlaying(c.clip)) << c.clip;
        EXPECT_EQ((*anim)[c.clip]->speed, c.speed) << c.clip;
    }
    anim->Stop();
    r.worker->SetState(BEWorketState::None);
    EXPECT_FALSE(anim->isPlaying());
    // A worker without the clip just changes state.
    anim->RemoveClip("work");
    r.worker->SetState(BEWorketState::Work);
    EXPECT_EQ(r.worker->state, BEWorketState::Work);
    EXPECT_FALSE(anim->isPlaying());
}

// The town hall is looked up in battle or in a tutorial raid; otherwise the workers run to the
// origin even if a hall stands. In battle they vanish on arrival, in the town they go idle.
TEST(WorkerStateTest, FleeingWorkersRunThreeTimesAsFastToTheTownHall) {
    struct Case {
        const char* name;
        SceneType scene;
        bool isTutorial;
        bool townHall;
        // Where they run (the town hall at (6, 0, 0), or the base's centre).
        glm::vec3 target;
        bool vanish;
    };
    const Case cases[] = {
        {"battle", SceneType::Battle, false, true, {6, 0, 0}, true},
        {"town, tutorial raid", SceneType::Town, true, true, {6, 0, 0}, false},
        {"town, no tutorial: no town hall is looked up", SceneType::Town, false, true, {}, false},
        {"battle without a town hall", SceneType::Battle, false, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KPlayerData::b_canTapTutorial = true;
        WorkerRig r(c.scene);
        // Two more join the one from the rig, so the checks below cover a list of three.
        r.manager->CreateWorker(2);
        ASSERT_EQ(r.manager->Workers.size(), 3u);
        Building* hall = nullptr;
        if (c.townHall) {
            hall = r.jobAt(Building::CAPITOLIUM, glm::vec3(6.0F, 0.0F, 0.0F), 4.0F);
            // jobAt makes a building in upgrade; the hall is meant as a place to flee to and not
            // as work.
            hall->InUpgrade = false;
            // Entered into the ground's list by hand, since jobAt makes the object without adding
            // it to the grid. The target is then the hall's own position (6, 0, 0), not the corner
            // a builder would walk to.
            r.rig.ground->Buildings.push_back(
                BEGround::sBuilding{Building::CAPITOLIUM, "th", hall});
        }
        // Everyone starts 3 units from where they flee to.
        for (const auto& w : r.manager->Workers) {
            w->transform()->setPosition(c.target + glm::vec3(0.0F, 0.0F, -3.0F));
            // Workers who arrive in the town have to be still idle at the last check, so none may
            // set off on patrol.
            w->IdlePeriod = 100.0F;
        }
        r.manager->RunForYourLife(c.isTutorial);
        // A copy of the list: the manager's own is emptied as workers vanish, while these Refs
        // remain and turn null.
        std::vector<engine::Ref<BEWorker>> fleeing = r.manager->Workers;
        for (const auto& w : fleeing) {
            EXPECT_EQ(w->state, BEWorketState::SaveYourselfs);
            EXPECT_EQ(w->v3_moveOver, c.target);
            EXPECT_EQ(w->t_townCenter.get(),
                      c.townHall && (c.isTutorial || c.scene == SceneType::Battle)
                          ? hall->transform()
                          : nullptr);
        }
        r.step(30);
        for (const auto& w : fleeing) {
            ASSERT_TRUE(w);
            // Thirty frames are half a second, so at 3 units per second 1.5 of the 3 units are
            // left.
            EXPECT_NEAR(glm::distance(w->transform()->position(), c.target), 1.5F, 0.06F)
                << "three units per second";
        }
        // From 1.5 units to the arrival distance it takes a little under half a second, about 28
        // frames, so after 40 more all have arrived.
        r.step(40);
        for (const auto& w : fleeing) {
            if (c.vanish) {
                EXPECT_FALSE(w) << "gone on arrival";
            } else {
                ASSERT_TRUE(w);
                EXPECT_EQ(w->state, BEWorketState::Idle);
            }
        }
        EXPECT_EQ(r.manager->Workers.empty(), c.vanish);
    }
}

}  // namespace
