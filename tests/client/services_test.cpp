/*
 * Covers the small services the client builds on: time formatting, tweens, a clock that accounts
 * for pauses, the object pool, lookup and colour helpers, the frame rate label, the singleton base
 * and the level stepper. Most tests create an Engine, set up a few objects and advance time by
 * hand through step(), so expected values follow from frame counts. Tweens spend their first frame
 * on starting, which shifts their counts by one. Several services hold static state, which the
 * tests reset or let a step clear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/services/be_object_pool.h"
#include "client/services/be_time.h"
#include "client/services/be_tween.h"
#include "client/services/be_util.h"
#include "client/services/fps_display.h"
#include "client/services/logic_level_stepper.h"
#include "client/services/sec_to_string.h"
#include "client/services/singleton.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

using engine::Engine;
using engine::GameObject;
using engine::Object;

// Outside the anonymous namespace so its name reads plainly.
class Lonely : public Singleton<Lonely> {};

namespace {

TEST(SecToString, TwoLargestUnits) {
    // Smaller units are cut off, not rounded: 93784 s is 1 day, 2 h, 3 min and 4 s and reads "1D
    // 2H". When the second unit is zero the space after the first one stays, as in "1M ", but
    // plain seconds have none. Days are the largest unit, so ten days read "10D ".
    const struct {
        int sec;
        const char* text;
    } cases[] = {
        {0, "0S"},         {59, "59S"},      {60, "1M "},      {90, "1M 30S"},
        {3599, "59M 59S"}, {3600, "1H "},    {3661, "1H 1M"},  {86399, "23H 59M"},
        {86400, "1D "},    {90000, "1D 1H"}, {93784, "1D 2H"}, {864000, "10D "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecToString(c.sec), c.text) << c.sec;
}

// ---- tweens ----

class TweenTest : public ::testing::Test {
  protected:
    // The first frame starts the tween (no time passes for it); later frames move the clock
    // by `seconds`.
    void frames(int n, double seconds) {
        for (int i = 0; i < n; ++i)
            engine.step(seconds);
    }
    // Tweens are components on an object named "BETween", not on their targets. No such object
    // means no tween has been made in this scene, which counts as zero.
    std::size_t liveTweens() {
        GameObject* holder = GameObject::Find("BETween");
        return holder ? holder->GetComponents<BETween>().size() : 0;
    }
    Engine engine;
    // Declared after engine because members are initialised in that order and the object needs a
    // running engine.
    GameObject* target = GameObject::Create("Target");
};

TEST_F(TweenTest, LoopStylesStartAndEndWhereTheyShould) {
    // Duration 0.45 s on 0.1 s frames: the first loop wraps at an age of 0.5 s.
    struct Case {
        BETweenLoop style;
        int loops;
        // One pass over 0.45 s takes five frames of 0.1 s, so a single normal loop needs 5. Two
        // loops, or one trip there and back, need 10.
        int framesToEnd;  // frames after the starting one (0 = never ends)
        float endX;       // x after the last frame
    };
    const Case cases[] = {
        {BETweenLoop::normal, 1, 5, 10.0f},
        {BETweenLoop::normal, 2, 10, 10.0f},
        {BETweenLoop::pingpong, 1, 10, 0.0f},  // there and back ends on from
        {BETweenLoop::mirror, 1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // Tags failures with style and loop count in one number: style value 2 with one loop shows
        // as 21.
        SCOPED_TRACE(static_cast<int>(c.style) * 10 + c.loops);
        // The previous case may have left the target at 10. This tween is given no start value and
        // begins from the current position, so x must be back at 0.
        target->transform()->setLocalPosition({0, 0, 0});
        BETween* t = BETween::position(target, 0.45f, {10.0f, 0.0f, 0.0f});
        // Options can be set after creation because the tween does not start before the next
        // frame.
        t->loopStyle = c.style;
        t->loopCount = c.loops;
        int finished = 0;
        t->onFinish = [&] { ++finished; };
        // The component is destroyed when the tween ends, so the test watches it through a Ref and
        // leaves the raw pointer alone from then on.
        engine::Ref<BETween> ref = t;
        frames(1, 0.1);
        EXPECT_EQ(target->transform()->localPosition().x, 0.0f) << "no time passes at the start";
        if (c.framesToEnd == 0) {
            frames(30, 0.1);
            EXPECT_TRUE(ref) << "a mirror loop starts over and never ends by itself";
            EXPECT_LT(target->transform()->localPosition().x, 10.0f);
            // Clear() drops the tween without calling onFinish. The component is gone after the
            // following step.
            ref->Clear();
            engine.step();
            EXPECT_FALSE(ref);
            EXPECT_EQ(finished, 0);
            continue;
        }
        // Stops one frame short, so that the single frame after it proves the exact end.
        frames(c.framesToEnd - 1, 0.1);
        EXPECT_TRUE(ref) << "still running one frame before its end";
        EXPECT_EQ(finished, 0);
        frames(1, 0.1);
        EXPECT_FALSE(ref);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(target->transform()->localPosition().x, c.endX);
        EXPECT_EQ(liveTweens(), 0u);
    }
}

TEST_F(TweenTest, PingpongTurnsAtTheTargetAndComesBack) {
    BETween* t = BETween::position(target, 0.45f, {10.0f, 0.0f, 0.0f});
    t->loopStyle = BETweenLoop::pingpong;
    std::vector<float> xs;
    t->onUpdate = [&](float) {};
    frames(1, 0.1);
    // Entry i holds the position at an age of (i + 1) * 0.1 s, so xs[3] belongs to 0.4 s and xs[4]
    // to 0.5 s.
    for (int i = 0; i < 9; ++i) {
        engine.step(0.1);
        xs.push_back(target->transform()->localPosition().x);
    }
    // Up to age 0.4 it rises, after the turn (age 0.5) it falls.
    EXPECT_NEAR(xs[3], 10.0f * 0.4f / 0.45f, 1e-3f);
    EXPECT_GT(xs[3], xs[2]);
    // Compared with xs[4] and not xs[3], because ages 0.4 and 0.5 lie equally far from the turn at
    // 0.45 and both give about 8.89.
    EXPECT_LT(xs[5], xs[4]);
    EXPECT_NEAR(xs[4], 10.0f * (1.0f - 0.05f / 0.45f), 1e-3f);
}

TEST_F(TweenTest, AFreezeAdvancesARealTimeTweenByOneSecondAtMost) {
    // Ten units in ten seconds, so the distance moved equals the seconds the tween has counted.
    BETween::position(target, 10.0f, {10.0f, 0.0f, 0.0f});
    // One frame to start and two to move, so the long frame hits a tween that is already running.
    frames(3, 1.0 / 60.0);
    const float before = target->transform()->localPosition().x;
    engine.step(3.0);
    const float after = target->transform()->localPosition().x;
    EXPECT_NEAR(after - before, 1.0f, 1e-4f) << "3 s frozen count as 1 s";
    engine.step(0.25);
    EXPECT_NEAR(target->transform()->localPosition().x - after, 0.25f, 1e-4f)
        << "the 2 s cut off are dropped, not carried";
}

TEST_F(TweenTest, RealTimeIgnoresTheTimeScaleAndScaledTimeDoesNot) {
    GameObject* other = GameObject::Create("Other");
    BETween::position(target, 1.0f, {10.0f, 0.0f, 0.0f});
    BETween* scaled = BETween::position(other, 1.0f, {10.0f, 0.0f, 0.0f});
    // The default is true, so the first tween runs on real time and only this one follows the time
    // scale.
    scaled->ignoreTimeScale = false;
    engine::Time::setTimeScale(0.0f);
    // The first frame starts the tweens and three move them: 3 * 0.125 s is 0.375 of the duration,
    // hence x = 3.75. With a scale of 0 the other one stays at its start.
    frames(4, 0.125);
    EXPECT_NEAR(target->transform()->localPosition().x, 3.75f, 1e-4f);
    EXPECT_EQ(other->transform()->localPosition().x, 0.0f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndValue) {
    // With two vectors the first is the start and the second the end. The position tween below
    // passes only an end and starts from the current position.
    BETween::scale(target, 0.0f, {1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, 4.0f});
    BETween* a = BETween::position(target, 0.0f, {5.0f, 6.0f, 7.0f});
    a->loopStyle = BETweenLoop::pingpong;  // there and back in no time ends on from
    engine.step();
    const glm::vec3 s = target->transform()->localScale();
    EXPECT_EQ(s, glm::vec3(2.0f, 3.0f, 4.0f));
    engine.step();
    const glm::vec3 p = target->transform()->localPosition();
    // Progress is age over duration, which for a zero duration could become 0 / 0. A NaN would
    // spread into the transform, so it is checked for by name.
    EXPECT_FALSE(std::isnan(p.x));
    EXPECT_EQ(p, glm::vec3(0.0f));
    EXPECT_EQ(liveTweens(), 0u);
}

TEST_F(TweenTest, DelayedSwitchOffHappensOnTheFirstFrameAfterTheDelay) {
    BETween* t = BETween::enable(target, 0.01f, false);
    // The frames stop at 0.25 s, before the delay is over, and then reach 0.375 s. That is past
    // the delay plus the 0.01 s duration, so the switch and the end of the tween fall in the same
    // frame.
    t->delay = 0.3f;
    frames(3, 0.125);  // start frame, then 0.25 s
    EXPECT_TRUE(target->activeSelf());
    frames(1, 0.125);  // 0.375 s
    EXPECT_FALSE(target->activeSelf());
    EXPECT_EQ(liveTweens(), 0u);
}

TEST_F(TweenTest, StartValueAppliesWhenTheTweenStartsAndCallbacksRun) {
    target->AddComponent<engine::Image>();
    int starts = 0;
    // The tween runs from alpha 0.2 to 1.0, but the image keeps its own 1.0 until the first frame.
    // The start value therefore does not show between creating a tween and the next step.
    BETween* t = BETween::alpha(target, 0.5f, 0.2f, 1.0f);
    t->onStart = [&] { ++starts; };
    EXPECT_FLOAT_EQ(target->GetComponent<engine::Image>()->color.a, 1.0f);
    engine.step();
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(target->GetComponent<engine::Image>()->color.a, 0.2f);
    // A full second for a 0.5 s tween, so it is well finished, and onStart must still have run
    // only once.
    frames(10, 0.1);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(target->GetComponent<engine::Image>()->color.a, 1.0f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsGoneRunsToItsEnd) {
    int finished = 0;
    BETween* t = BETween::position(target, 0.2f, {1.0f, 0.0f, 0.0f});
    t->onFinish = [&] { ++finished; };
    // The tween lives on the holder object and so outlives its target. It has to skip the missing
    // object and still call onFinish, or code waiting for the end would hang.
    Object::Destroy(target);
    frames(5, 0.1);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, TheHolderBelongsToTheScene) {
    engine::SceneManager::Register("Next", [] {});
    // Five seconds is far longer than the test, so the tween is still running when the scene goes.
    BETween::position(target, 5.0f, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(GameObject::Find("BETween"), nullptr);
    engine::SceneManager::LoadScene("Next");
    engine.step();
    EXPECT_EQ(GameObject::Find("BETween"), nullptr);
}

TEST(TweenEasing, EndsOfEveryCurve) {
    // Runs through the method values 0 to 6 by number. Each curve must begin at 0 and end at 1, or
    // a tween would jump at its ends.
    for (int m = 0; m <= 6; ++m) {
        auto method = static_cast<BETweenMethod>(m);
        EXPECT_NEAR(BETween::Transition(method, 0.0f), 0.0f, 1e-6f) << m;
        EXPECT_NEAR(BETween::Transition(method, 1.0f), 1.0f, 1e-6f) << m;
    }
    // Progress may pass 1 in the middle of this curve, so code using it must not assume a range of
    // 0 to 1. A method value outside the enum gives 0.
    EXPECT_GT(BETween::Transition(BETweenMethod::easeOutBack, 0.7f), 1.0f) << "overshoots";
    EXPECT_EQ(BETween::Transition(static_cast<BETweenMethod>(99), 0.5f), 0.0f);
}

// ---- game clock ----

TEST(BETimeTest, APauseLongerThanTenMillisecondsIsAddedOnce) {
    Engine engine;
    GameObject::Create("Clock")->AddComponent<BETime>();
    engine.step();
    const struct {
        double away;
        bool added;
    } cases[] = {{30.0, true}, {0.005, false}};
    for (const auto& c : cases) {
        // Time away is put into the next frame's BETime::deltaTime: 30 s is added to the engine's
        // own delta, while 0.005 s lies below the 10 ms limit and is ignored.
        engine.simulateAway(c.away);
        engine.step();
        const float expected =
            engine::Time::deltaTime() + (c.added ? static_cast<float>(c.away) : 0.0f);
        EXPECT_NEAR(BETime::deltaTime, expected, 1e-4f) << c.away;
        // The second frame shows that the pause was consumed. If it stayed, each later frame would
        // count it again.
        engine.step();
        EXPECT_FLOAT_EQ(BETime::deltaTime, engine::Time::deltaTime()) << "only the next frame";
    }
}

// ---- object pool ----

class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bullet = engine::Resources::RegisterTemplate("Prefabs/Test/Bullet", [](GameObject& root) {
            GameObject::Create("Trail", root.transform());
        });
    }
    Engine engine;
    std::shared_ptr<engine::Template> bullet;
};

TEST_F(PoolTest, UnspawnedInstancesAreReusedAndParked) {
    // With no pool in the scene, instance() creates one on an object named "ObjectPool". Later
    // calls return that same pool.
    BEObjectPool* pool = BEObjectPool::instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject()->name(), "ObjectPool");
    EXPECT_EQ(BEObjectPool::instance(), pool);

    pool->CreatePool(bullet, 2);
    EXPECT_EQ(pool->FreeCount(bullet), 2u);
    EXPECT_TRUE(bullet->activeSelf()) << "the template's own state is restored";
    for (engine::Transform* child : pool->transform()->children())
        EXPECT_FALSE(child->gameObject()->activeSelf()) << "pooled instances wait switched off";

    GameObject* parent = GameObject::Create("Parent");
    // In this overload the vector is a position local to the parent.
    GameObject* a = BEObjectPool::Spawn(bullet, parent->transform(), {1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(pool->IsSpawned(a));
    EXPECT_EQ(pool->FreeCount(bullet), 1u);

    // Returning an instance switches it off, moves it under the pool object and parks it at 10000
    // on each axis. It is then no longer recorded as spawned.
    BEObjectPool::Unspawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pool->transform());
    EXPECT_EQ(a->transform()->position(), glm::vec3(10000.0f));
    EXPECT_FALSE(pool->IsSpawned(a));

    // The free list is a queue. One untouched instance is in front and a was added behind it, so b
    // is the untouched one and c is a again.
    GameObject* b = BEObjectPool::Spawn(bullet, {4, 5, 6}, glm::quat(1, 0, 0, 0));
    GameObject* c = BEObjectPool::Spawn(bullet);
    EXPECT_NE(b, a) << "the front of the free list first";
    EXPECT_EQ(c, a) << "the returned one comes back at the end";
    EXPECT_EQ(b->transform()->parent(), nullptr);
}

TEST_F(PoolTest, DestroyedPooledInstancesAreSkippedAndAFreshOneKeepsTheTemplateState) {
    BEObjectPool* pool = BEObjectPool::instance();
    pool->CreatePool(bullet, 2);
    // Destroys the two waiting instances behind the pool's back, so its free list now holds dead
    // entries. Spawn has to pass over them and build a new instance, which leaves the free count
    // at 0.
    pool->transform()->DestroyChildren();
    engine.step();
    // Tells the two paths apart: a reused instance is switched on by Spawn, while a fresh one
    // keeps the template's inactive state.
    bullet->SetActive(false);
    GameObject* fresh = BEObjectPool::Spawn(bullet);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->activeSelf()) << "a fresh instance keeps the template's state";
    EXPECT_TRUE(pool->IsSpawned(fresh)) << "and is recorded";
    EXPECT_EQ(pool->FreeCount(bullet), 0u);
}

TEST_F(PoolTest, UnpooledTemplatesSpawnAndStrangersAreDestroyed) {
    BEObjectPool* pool = BEObjectPool::instance();
    // CreatePool was never called for this template, so the instance is made but not recorded.
    // Unspawn does not know it and destroys it instead of parking it.
    GameObject* loose = BEObjectPool::Spawn(bullet);
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(pool->IsSpawned(loose));
    BEObjectPool::Unspawn(loose);
    // The mark is set at once, and no step has run yet, so the pointer can still be asked.
    EXPECT_TRUE(loose->isDestroyed());
    EXPECT_EQ(BEObjectPool::Spawn(nullptr), nullptr);
}

TEST_F(PoolTest, APoolThatMadeItselfSurvivesASceneLoadAndASceneOneDoesNot) {
    engine::SceneManager::Register("Next", [] {});
    engine::Ref<BEObjectPool> own = BEObjectPool::instance();
    engine::SceneManager::LoadScene("Next");
    engine.step();
    EXPECT_TRUE(own);

    // The old pool must be gone, including the step that removes it, before the scene's own pool
    // is added. Otherwise instance() could still return the first one.
    Object::Destroy(own->gameObject());
    engine.step();
    GameObject* sceneHolder = GameObject::Create("ScenePool");
    // A pool placed on a scene object becomes the instance but is not kept across loads, unlike
    // the one that created itself.
    engine::Ref<BEObjectPool> scenePool = sceneHolder->AddComponent<BEObjectPool>();
    EXPECT_EQ(BEObjectPool::instance(), scenePool.get());
    engine::SceneManager::LoadScene("Next");
    engine.step();
    EXPECT_FALSE(scenePool);
}

// ---- utilities ----

TEST(BEUtilTest, GetObjectWalksNamesThenChildren) {
    Engine engine;
    GameObject* overlay = GameObject::Create("PanelOverlay");
    GameObject* label = GameObject::Create("LabelExp", overlay->transform());
    GameObject* fill = GameObject::Create("Fill", label->transform());
    // This also makes Fill inactive in the hierarchy, so it can be reached through its parents but
    // not as the first part of a path.
    label->SetActive(false);
    // Paths are split at slashes and empty parts are skipped, so a doubled or trailing slash does
    // no harm. One missing part makes the whole result null, and so does an empty path.
    const struct {
        const char* path;
        GameObject* found;
    } cases[] = {
        {"PanelOverlay", overlay},
        {"PanelOverlay/LabelExp/Fill", fill},  // children are found even when inactive
        {"PanelOverlay//LabelExp/", label},
        {"PanelOverlay/Missing/Fill", nullptr},
        {"Fill/LabelExp", nullptr},  // the first part must be an active object
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BEUtil::GetObject(c.path), c.found) << c.path;
}

TEST(BEUtilTest, SetObjectColorStopsAtTheFirstRenderer) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* aa = GameObject::Create("AA", a->transform());
    auto matA = std::make_shared<engine::Material>();
    auto matAA = std::make_shared<engine::Material>();
    a->AddComponent<engine::MeshRenderer>()->setSharedMaterial(matA);
    aa->AddComponent<engine::MeshRenderer>()->setSharedMaterial(matAA);
    // Root has no renderer, so the search goes down to A, sets the colour on its shared material
    // and stops there. AA's material never receives the property at all.
    BEUtil::SetObjectColor(root, "_Color", engine::Color::red());
    EXPECT_EQ(matA->GetColor("_Color"), engine::Color::red());
    EXPECT_FALSE(matAA->HasProperty("_Color")) << "children of a renderer are not visited";
    // A null root has to be accepted quietly. Reaching the end of the test is the check.
    BEUtil::SetObjectColor(nullptr, "_Color", engine::Color::red());
}

TEST(BEUtilTest, DocumentsFilesStayInTheDataFolder) {
    // Only plain names inside the data folder give a path. Names that climb out with ".." or start
    // at the root come back as an empty string, which callers have to test for.
    const std::string good = BEUtil::pathForDocumentsFile("maps.xml");
    EXPECT_NE(good, "");
    EXPECT_NE(good.find("maps.xml"), std::string::npos);
    EXPECT_EQ(BEUtil::pathForDocumentsFile("../escape.txt"), "");
    EXPECT_EQ(BEUtil::pathForDocumentsFile("/etc/passwd"), "");
}

TEST(FPSDisplayTest, SmoothsTheFrameTimeIntoTheLabel) {
    Engine engine;
    auto* fps = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
    // The display averages over time, so it needs many equal frames to settle. At 0.02 s per frame
    // it ends at 20.0 ms, and 1 / 0.02 is 50 fps.
    for (int i = 0; i < 200; ++i)
        engine.step(0.02);
    EXPECT_EQ(fps->text, "20.0 ms (50 fps)");
    ASSERT_FALSE(engine.guiLabels().empty());
    EXPECT_EQ(engine.guiLabels().back().text, "20.0 ms (50 fps)");
}

TEST(SingletonTest, FindsOrMakesOneAndNoneWhileQuitting) {
    // The quitting state is static and survives an Engine. It is cleared here in case an earlier
    // run left it set, and again at the end so later users of the class get an instance.
    Singleton<Lonely>::ResetForNewRun();
    Engine engine;
    Lonely* first = Lonely::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Lonely (Singleton)");
    EXPECT_EQ(Lonely::Instance(), first);
    engine.quit();
    engine::LogCapture log;
    // After quit() the call returns null and logs it, even though the object was found before, so
    // callers must check the result during shutdown.
    EXPECT_EQ(Lonely::Instance(), nullptr);
    EXPECT_TRUE(log.contains("[Singleton] Instance 'Lonely' already destroyed. Returning null."));
    Singleton<Lonely>::ResetForNewRun();
}

}  // namespace

namespace {

TEST(LogicStepperTest, StepsEveryModelThroughItsPhasesAndWraps) {
    Engine engine;
    // Builds a model whose children lvl0, lvl1 and so on are its phases. The child index is the
    // level that ActiveLevel reports.
    auto model = [](const char* name, int phases) {
        GameObject* go = GameObject::Create(name);
        for (int i = 0; i < phases; ++i)
            GameObject::Create("lvl" + std::to_string(i), go->transform());
        return go;
    };
    GameObject* a = model("A", 3);
    GameObject* b = model("B", 2);
    auto* logic = GameObject::Create("Logic")->AddComponent<LOGIC>();
    // The null entry stands for an empty slot, which both the first step and LevelUp() have to
    // skip.
    logic->buildings = {a, b, nullptr};
    // The first frame brings each model to phase 0 and switches its other phases off.
    engine.step();
    EXPECT_EQ(LOGIC::ActiveLevel(a), 0);
    EXPECT_EQ(LOGIC::ActiveLevel(b), 0);
    EXPECT_FALSE(a->transform()->GetChild(1)->gameObject()->activeSelf());
    // Each model wraps at its own number of phases: A has three and goes 0, 1, 2, 0, while B has
    // two and goes 0, 1, 0, 1.
    const int expectedA[] = {1, 2, 0};
    const int expectedB[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        logic->LevelUp();
        EXPECT_EQ(LOGIC::ActiveLevel(a), expectedA[i]) << i;
        EXPECT_EQ(LOGIC::ActiveLevel(b), expectedB[i]) << i;
    }
}

}  // namespace
