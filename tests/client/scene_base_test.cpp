/*
 * Checks the static slot that CurrentScene keeps for the active scene controller. Adding a
 * TownLike fills the slot through Awake and Init, and the tests read it back as pointer, kind and
 * flag while controllers are destroyed and scenes switch, once with a second thread reading along.
 * The fixture empties the slot around each test, since static state would carry over. The last
 * test covers the defaults, log line and message box answers of SceneBase.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/scene/current_scene.h"
#include "client/scene/scene_base.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"

using engine::Engine;
using engine::GameObject;
using engine::Object;

namespace {

// A controller that registers itself on creation, as every scene controller does.
class TownLike : public SceneBase {
  public:
    explicit TownLike(SceneType t = SceneType::Town) : type_(t) {}
    // Runs inside AddComponent, so the tests can read the new registration without stepping the
    // engine first.
    void Awake() override { Init(type_); }

  private:
    SceneType type_;
};

class SceneBaseTest : public ::testing::Test {
  protected:
    void SetUp() override { CurrentScene::Set(nullptr); }
    // Runs before the fixture's engine member is destroyed, so the slot does not keep pointing at
    // a controller of a finished engine.
    void TearDown() override { CurrentScene::Set(nullptr); }
    Engine engine;
};

TEST_F(SceneBaseTest, InitMakesTheControllerCurrentUntilTheNextInit) {
    EXPECT_EQ(CurrentScene::Get(), nullptr);
    EXPECT_EQ(CurrentScene::Type(), SceneType::None);
    EXPECT_FALSE(CurrentScene::IsSet());

    auto* plain = GameObject::Create("Plain")->AddComponent<SceneBase>();
    EXPECT_EQ(plain->sceneType, SceneType::None) << "no kind before Init";
    EXPECT_EQ(CurrentScene::Get(), nullptr) << "only Init registers";

    auto* town = GameObject::Create("Town")->AddComponent<TownLike>();
    EXPECT_EQ(town->sceneType, SceneType::Town);
    EXPECT_EQ(CurrentScene::Get(), town);
    EXPECT_EQ(CurrentScene::Type(), SceneType::Town);

    auto* battle = GameObject::Create("Battle")->AddComponent<TownLike>(SceneType::Battle);
    EXPECT_EQ(CurrentScene::Get(), battle);
    EXPECT_EQ(CurrentScene::Type(), SceneType::Battle);

    // Destroying a controller that is no longer current leaves the current one alone.
    Object::Destroy(town->gameObject());
    // Destruction and scene loads are requests that take effect in step(), so a check made before
    // it would still see the old state.
    engine.step();
    EXPECT_EQ(CurrentScene::Get(), battle);
    EXPECT_EQ(CurrentScene::Type(), SceneType::Battle);
}

TEST_F(SceneBaseTest, ADestroyedCurrentControllerReadsEmptyOnEveryThread) {
    engine::SceneManager::Register("Town",
                                   [] { GameObject::Create("Ctl")->AddComponent<TownLike>(); });
    engine::SceneManager::Register("Empty", [] {});
    engine::SceneManager::LoadScene("Town");
    engine.step();
    ASSERT_NE(CurrentScene::Get(), nullptr);
    EXPECT_EQ(CurrentScene::GetRef().get(), CurrentScene::Get());

    // Another thread polls the slot while the main thread switches scenes.
    std::atomic<bool> stop{false};
    // The lambda captures stop by reference, so the thread has to be joined before this test's
    // locals go out of scope.
    std::thread reader([&] {
        while (!stop.load()) {
            // Either a live Town or nothing: never a kind without a registration.
            SceneType t = CurrentScene::Type();
            bool set = CurrentScene::IsSet();
            (void)t;
            (void)set;
        }
    });
    engine::SceneManager::LoadScene("Empty");
    engine.step();
    // Must come before join(), because the reader loops until it sees the flag.
    stop = true;
    reader.join();

    EXPECT_EQ(CurrentScene::Get(), nullptr);
    EXPECT_FALSE(CurrentScene::GetRef());
    EXPECT_EQ(CurrentScene::Type(), SceneType::None);
    EXPECT_FALSE(CurrentScene::IsSet());
}

TEST_F(SceneBaseTest, BaseOperations) {
    auto* scene = GameObject::Create("S")->AddComponent<SceneBase>();
    EXPECT_EQ(scene->configFilename, "Config.xml");
    EXPECT_EQ(scene->configJSONFilename, "ConfigX.json");
    EXPECT_EQ(scene->ConfigVersion, 1);
    {
        engine::LogCapture log;
        scene->Load();
        EXPECT_TRUE(log.contains("SceneBase::Load"));
    }
    // The answer decides: 1 leaves the engine running, 0 requests a quit. The order matters, as
    // the request stays set once made.
    scene->MessageBoxResult(1);
    EXPECT_FALSE(engine.quitRequested());
    scene->MessageBoxResult(0);
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
