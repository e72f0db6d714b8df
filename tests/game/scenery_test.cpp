// The self-running scenery: the cloud schedule and a cloud's drift, EnvMove's back and forth
// (from = to included), RotateObjects' spin and tick, Rotator and the billboard.
#include <gtest/gtest.h>

#include <vector>

#include "base/scenery/be_billboard_3d.h"
#include "base/scenery/env_move.h"
#include "base/scenery/k_cloud.h"
#include "base/scenery/k_cloud_root.h"
#include "base/scenery/rotate_objects.h"
#include "base/scenery/rotator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

namespace {

using engine::GameObject;

class SceneryTest : public ::testing::Test {
  protected:
    SceneryTest() { engine::Random::InitState(1234); }
    // Steps frames of `frame` seconds until the game time reaches `seconds`.
    void runUntil(double seconds, double frame = 0.25) {
        while (engine::Time::timeAsDouble() + 1e-9 < seconds)
            engine.step(frame);
    }
    engine::Engine engine;
};

// ---- clouds ----

// The game times at which the number of drifting clouds grows, up to `until`.
std::vector<double> cloudStarts(engine::Engine& engine, KCloudRoot& root, double until) {
    std::vector<double> starts;
    int seen = root.activeCount();
    while (engine::Time::timeAsDouble() < until) {
        engine.step(0.25);
        const int now = root.activeCount();
        for (; seen < now; ++seen)
            starts.push_back(engine::Time::timeAsDouble());
        seen = now;
    }
    return starts;
}

TEST_F(SceneryTest, CloudsStartAtThreeSecondsThenEveryFive) {
    KCloudRoot* root = CreateCloudRoot();
    root->i_cloudCount = 3;
    engine.step(0.25);  // the clouds are made
    ASSERT_EQ(root->l_clouds.size(), 3u);
    EXPECT_EQ(root->activeCount(), 0);
    const auto starts = cloudStarts(engine, *root, 20.0);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_DOUBLE_EQ(starts[0], 3.0);
    EXPECT_DOUBLE_EQ(starts[1], 8.0);
    EXPECT_DOUBLE_EQ(starts[2], 13.0);
    for (const auto& cloud : root->l_clouds)
        EXPECT_EQ(cloud->transform()->parent(), root->transform());
}

TEST_F(SceneryTest, CloudsInASceneEnteredLateStartOnTheFirstFrame) {
    runUntil(100.25);
    KCloudRoot* root = CreateCloudRoot();
    root->i_cloudCount = 2;
    engine.step(0.25);
    EXPECT_EQ(root->activeCount(), 1);
    EXPECT_EQ(root->i_nextUpdate, 105);
    const auto starts = cloudStarts(engine, *root, 110.0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_DOUBLE_EQ(starts[0], 105.0);
}

TEST_F(SceneryTest, ACloudDriftsPastTheEdgeAndWaitsAtTheOriginForTheNextStart) {
    KCloudRoot* root = CreateCloudRoot();
    root->i_cloudCount = 1;
    engine.step(0.25);
    GameObject* go = root->l_clouds[0].get();
    auto* renderer = go->GetComponent<engine::SpriteRenderer>();
    auto* cloud = go->GetComponent<KCloud>();
    auto a = std::make_shared<engine::Sprite>();
    auto b = std::make_shared<engine::Sprite>();
    cloud->l_clouds = {a, b};

    runUntil(3.0);
    ASSERT_TRUE(go->activeSelf());
    EXPECT_TRUE(cloud->b_canMove);
    const glm::vec3 start = go->transform()->localPosition();
    EXPECT_GE(start.z, KCloud::kMinZ);
    EXPECT_LE(start.z, KCloud::kMaxZ);
    runUntil(4.0);
    EXPECT_NEAR(go->transform()->localPosition().x, 5.0f, 1.3f);  // 5 units a second
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, start.z);

    // 150 units at 5 a second: past the edge a little after 33 s, long before the next start.
    runUntil(34.5);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(cloud->b_canMove);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0.0f));
    // With two sprites only the first is ever chosen (indices 0 to count - 2).
    EXPECT_EQ(renderer->sprite, a);
    // The start due at 33 s found nothing waiting; the next one, at 38 s, takes it again.
    runUntil(37.75);
    EXPECT_FALSE(go->activeSelf());
    runUntil(38.0);
    EXPECT_TRUE(go->activeSelf());
}

// ---- EnvMove ----

EnvMove* makeMover(glm::vec3 from, glm::vec3 to, bool move, bool rotate, glm::vec3 at) {
    GameObject* go = GameObject::Create("Mover");
    go->transform()->setLocalPosition(at);
    auto* mover = go->AddComponent<EnvMove>();
    mover->from = from;
    mover->to = to;
    mover->b_canMove = move;
    mover->b_canRotate = rotate;
    return mover;
}

TEST_F(SceneryTest, EnvMoveWithFromEqualToStaysAndKeepsPausing) {
    const glm::vec3 p(1.0f, 2.0f, 3.0f);
    EnvMove* mover = makeMover(p, p, true, false, p);
    std::vector<float> lengths;
    for (int i = 0; i < 200; ++i) {  // 50 s
        engine.step(0.25);
        EXPECT_EQ(mover->transform()->localPosition(), p);
        EXPECT_EQ(mover->target(), p);
        const float length = mover->pauseLength();
        EXPECT_GE(length, 2.0f);
        EXPECT_LE(length, 4.0f);
        if (lengths.empty() || lengths.back() != length)
            lengths.push_back(length);
    }
    // It keeps choosing again: the drawn pause changes over 50 s.
    EXPECT_GT(lengths.size(), 1u);
}

TEST_F(SceneryTest, EnvMoveGoesToTheOtherEndPausesAndComesBack) {
    EnvMove* mover = makeMover({0, 0, 0}, {2, 0, 0}, true, false, {0, 0, 0});
    engine.step(0.25);
    EXPECT_EQ(mover->target(), glm::vec3(2, 0, 0));
    runUntil(1.0);
    EXPECT_NEAR(mover->transform()->localPosition().x, 0.75f, 0.26f);  // 1 unit a second
    runUntil(2.5);
    EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 2.0f);
    // At most 4 s of pause, then back to from.
    runUntil(2.5 + 4.5 + 2.5);
    EXPECT_EQ(mover->target(), glm::vec3(0, 0, 0));
    EXPECT_LT(mover->transform()->localPosition().x, 2.0f);
}

TEST_F(SceneryTest, EnvMoveSwingsTheRotationWhenBothAreSet) {
    EnvMove* mover = makeMover({0, 0, 0}, {0, 90, 0}, true, true, {0, 0, 0});
    runUntil(1.0);
    // The rotation is measured: the target is the turned pose, at 30 degrees a second.
    EXPECT_EQ(mover->target(), glm::vec3(0, 90, 0));
    const float turned = engine::Quaternion::Angle(mover->transform()->localRotation(),
                                                   engine::Quaternion::Euler(0, 0, 0));
    EXPECT_NEAR(turned, 22.5f, 8.0f);
}

// ---- spinning ----

TEST_F(SceneryTest, RotateObjectsTicksAboutEveryTenthOfASecond) {
    struct Case {
        double frame;
        int frames;
        float expectZ;
    } const cases[] = {
        {1.0 / 60.0, 60, 80.0f},  // the timer passes 0.1 s on every 7th frame
        {0.05, 20, 60.0f},        // every 3rd frame (0.15 s)
        {0.25, 4, 40.0f},         // a long frame ticks once, never more
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Tick");
        auto* spin = go->AddComponent<RotateObjects>();
        spin->canRotateAngles = true;
        spin->rotateAngle = 10.0f;
        for (int i = 0; i < c.frames; ++i)
            engine.step(c.frame);
        EXPECT_NEAR(go->transform()->eulerAngles().z, c.expectZ, 0.01f) << c.frame;
        GameObject::Destroy(go);
        engine.step(0.0);
    }
}

TEST_F(SceneryTest, RotateObjectsSpinsInTurnsPerMinuteAndRotatorInDegrees) {
    GameObject* go = GameObject::Create("Spin");
    auto* spin = go->AddComponent<RotateObjects>();
    spin->rotate_y = 10.0f;  // 60 degrees a second
    GameObject* other = GameObject::Create("Turn");
    other->AddComponent<Rotator>();  // 70 degrees a second
    for (int i = 0; i < 4; ++i)
        engine.step(0.125);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 30.0f, 0.01f);
    EXPECT_NEAR(other->transform()->localEulerAngles().y, 35.0f, 0.01f);
}

// ---- billboard ----

TEST_F(SceneryTest, BillboardFacesTheMainCamera) {
    GameObject* cam = GameObject::Create("Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->setPosition({0, 10, -10});
    cam->transform()->setRotation(engine::Quaternion::Euler(45, 0, 0));

    GameObject* copy = GameObject::Create("Copy");
    copy->AddComponent<BEBillboard3D>();
    GameObject* look = GameObject::Create("Look");
    look->transform()->setPosition({10, 10, -10});
    look->AddComponent<BEBillboard3D>()->UsePosition = true;
    engine.step();
    EXPECT_LT(
        engine::Quaternion::Angle(copy->transform()->rotation(), cam->transform()->rotation()),
        0.01f);
    // From the camera to the object: along +x.
    const glm::vec3 f = look->transform()->forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.z, 0.0f, 1e-4f);
}

}  // namespace
