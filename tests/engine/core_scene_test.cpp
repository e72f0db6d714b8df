/*
 * Registers two small scenes as builder functions and checks when a load takes effect. A load
 * request leaves the active scene in place; the switch happens at the end of a later
 * engine.step(), where old objects go first and the builder then runs. Recorder components write
 * their life-cycle calls to a shared journal, so the order of the whole switch can be compared as
 * one list.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "tests/engine/core_recorder.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;
using Lines = std::vector<std::string>;

namespace {

class SceneTest : public ::testing::Test {
  protected:
    // Runs once the fixture's members exist, so the builders can be registered with a live engine.
    // They capture the fixture and are called from engine.step(), within the test's lifetime.
    void SetUp() override {
        SceneManager::Register("Intro", [this] {
            journal.add("build Intro");
            GameObject::Create("IntroRoot")->AddComponent<Recorder>(journal);
        });
        SceneManager::Register("Town", [this] {
            journal.add("build Town");
            GameObject* canvas = GameObject::Create("Canvas");
            GameObject::Create("TownChild", canvas->transform())->AddComponent<Recorder>(journal);
        });
    }
    Journal journal;
    Engine engine;
};

TEST_F(SceneTest, SwitchAtFrameEndDestroysUnkeptObjectsBeforeTheNewSceneAwakes) {
    SceneManager::LoadScene("Intro");
    engine.step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Intro");
    GameObject* manager = GameObject::Create("Manager");
    manager->AddComponent<Recorder>(journal);
    GameObject* managerChild = GameObject::Create("ManagerChild", manager->transform());
    // Keeping the root keeps its child as well, though the child is not marked itself.
    Object::DontDestroyOnLoad(manager);
    engine.step();
    journal.lines.clear();

    SceneManager::LoadScene("Town");
    EXPECT_EQ(SceneManager::activeSceneName(), "Intro") << "the switch waits for the frame's end";
    // Two earlier frames of 1/60 s leave about 0.0133 s after one fixed step of 0.02 s. Adding
    // 0.01 s makes 0.0233 s, hence exactly one FixedUpdate per recorder in this frame.
    engine.step(0.01);
    EXPECT_EQ(
        journal.lines,
        (Lines{"IntroRoot.FixedUpdate", "Manager.FixedUpdate", "IntroRoot.Update", "Manager.Update",
               "IntroRoot.LateUpdate", "Manager.LateUpdate", "IntroRoot.OnDisable",
               "IntroRoot.OnDestroy", "build Town", "TownChild.Awake", "TownChild.OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Town");
    EXPECT_EQ(GameObject::Find("IntroRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("Manager"), manager);
    EXPECT_EQ(GameObject::Find("ManagerChild"), managerChild);
    EXPECT_NE(GameObject::Find("Canvas/TownChild"), nullptr);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("Town");
    // Must be set before the next step, which could otherwise activate the scene.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "reaches 0.9 without any frame";
    engine.run(5);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(journal.count("build Town"), 0);
    op->allowSceneActivation = true;
    engine.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Town");
}

TEST_F(SceneTest, UnknownSceneFailsAtOnceWithAClearError) {
    LogCapture capture;
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), SceneError);
    EXPECT_THROW(SceneManager::LoadSceneAsync("Nowhere"), SceneError);
    EXPECT_TRUE(capture.contains("Scene 'Nowhere' cannot be loaded"));
    // A refused load must leave nothing pending, so a full frame later there is still no active
    // scene.
    engine.step();
    EXPECT_EQ(SceneManager::activeSceneName(), "");
}

}  // namespace
