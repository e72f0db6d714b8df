/*
 * Tests what the player sees between two scenes. LoadingManager puts a LoadingPanel on a canvas
 * and the named scene replaces the current one after a short wait, taking along whatever was not
 * marked to be kept. The curtain tests drive LoadingLogic through initLoading and then doCloud,
 * and step the clock to just before and just after each phase ends. The remaining tests cover the
 * sprite choice by screen ratio and the hint panel's texts and turning indicator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "client/player/be_setting.h"
#include "client/scene/loading_logic.h"
#include "client/scene/loading_manager.h"
#include "client/scene/loading_panel.h"
#include "client/scene/loading_screen_parts.h"
#include "client/scene/loading_templates.h"
#include "client/services/be_object_pool.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/animation/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"

using engine::Engine;
using engine::GameObject;
using engine::SceneManager;
using S = KAudioManager::eSound;

namespace {

class SceneSwitchTest : public ::testing::Test {
  protected:
    // The audio manager, the KGameAssets instance and the volume are static, so they are reset
    // before Town is built. Both scenes must be registered before LoadScene names one, and the
    // step carries the load out, so each test begins inside Town with a canvas of 800 by 600.
    void SetUp() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        BESetting::MusicVolume = 100;
        SceneManager::Register("Town", [] {
            GameObject* canvas = engine::CreateUIObject("Canvas");
            engine::GetRectTransform(canvas)->setSizeDelta({800, 600});
            GameObject::Create("TownThing");
        });
        SceneManager::Register("Battle", [] { GameObject::Create("BattleThing"); });
        SceneManager::LoadScene("Town");
        engine.step();
    }
    void TearDown() override { KAudioManager::resetForTests(); }
    Engine engine;
};

TEST_F(SceneSwitchTest, PanelWaitsATenthThenTheNextSceneReplacesTheCurrentOne) {
    GameObject* canvas = GameObject::Find("Canvas");
    // Read before the request, so the measured time covers the panel's whole wait.
    const double start = engine::Time::timeAsDouble();
    LoadingPanel* panel = LoadingManager::LoadScene(canvas, "Battle");
    ASSERT_NE(panel, nullptr);
    // The panel is destroyed during the switch. A Ref then reads as empty, while the raw pointer
    // must no longer be used.
    engine::Ref<LoadingPanel> panelRef = panel;
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    ASSERT_TRUE(panel->img_loadingFill);
    EXPECT_EQ(panel->img_loadingFill->fillAmount(), 0.0f);
    auto* rect = engine::GetRectTransform(panel);
    EXPECT_EQ(rect->rect().width, 800.0f) << "stretched over its parent";
    EXPECT_EQ(rect->rect().height, 600.0f);
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(1.0f));

    double switchedAt = -1.0;
    // Gives up after 20 frames of 0.02 s, or 0.4 s, so a switch that never comes fails the
    // assertion below instead of looping forever.
    for (int i = 0; i < 20 && switchedAt < 0.0; ++i) {
        engine.step(0.02);
        if (SceneManager::activeSceneName() == "Battle")
            switchedAt = engine::Time::timeAsDouble() - start;
        else
            EXPECT_TRUE(panelRef) << "the panel stays over the current scene until the switch";
    }
    ASSERT_GE(switchedAt, 0.0) << "the next scene was activated";
    EXPECT_GE(switchedAt, 0.1 - 1e-9) << "never before 0.1 s";
    // With 0.02 s frames the switch has to fall between 0.1 and 0.12 s. The 1e-9 absorbs rounding
    // in the summed frame times.
    EXPECT_LT(switchedAt, 0.1 + 0.02 + 1e-9) << "in the frame that passes 0.1 s";
    EXPECT_FALSE(panelRef) << "the panel goes with the old scene";
    EXPECT_EQ(GameObject::Find("TownThing"), nullptr);
    EXPECT_NE(GameObject::Find("BattleThing"), nullptr);
}

TEST_F(SceneSwitchTest, OnlyTheKeptObjectsSurviveTheSwitch) {
    // The connection manager keeps itself (its own component lives elsewhere).
    GameObject* connection = GameObject::Create("KCommManager");
    engine::Object::DontDestroyOnLoad(connection);
    engine::Ref<GameObject> connectionRef = connection;
    // The sound holder and a pool that had to make itself.
    GameObject* assetsGo = GameObject::Create("GameAssets");
    // Switched off while it is being filled, so the clip table is complete before the component
    // becomes active.
    assetsGo->SetActive(false);
    auto* assets = assetsGo->AddComponent<KGameAssets>();
    assets->soundAudioClips = {{S::eS_TOWN_MUSIC, engine::MakeAudioClip("town")},
                               {S::eS_AMBIENT, engine::MakeAudioClip("wind")}};
    assetsGo->SetActive(true);
    engine::Ref<BEObjectPool> pool = BEObjectPool::instance();
    // Music kept on request; the ambient loop is not.
    KAudioManager::PlayLoopSound(S::eS_TOWN_MUSIC, 1.0f);
    // Placed between the two loops on purpose: the town music is already playing and gets kept,
    // while the ambient loop starts afterwards and is gone after the switch.
    KAudioManager::SetDont();
    KAudioManager::PlayLoopSound(S::eS_AMBIENT, 1.0f);
    engine::Ref<GameObject> townThing = GameObject::Find("TownThing");

    LoadingManager::LoadScene(GameObject::Find("Canvas"), "Battle");
    // Ten frames make 0.2 s, twice the panel's wait, so the switch has happened by the end.
    for (int i = 0; i < 10; ++i)
        engine.step(0.02);
    ASSERT_EQ(SceneManager::activeSceneName(), "Battle");

    EXPECT_TRUE(connectionRef);
    EXPECT_TRUE(KGameAssets::instance);
    EXPECT_TRUE(pool);
    EXPECT_TRUE(KAudioManager::isMusicPlay());
    EXPECT_FALSE(KAudioManager::as_ambient);
    EXPECT_FALSE(townThing);
}

TEST_F(SceneSwitchTest, AnUnknownSceneLeavesTheCurrentOneUnderThePanel) {
    engine::LogCapture log;
    engine::Ref<LoadingPanel> panel = LoadingManager::LoadScene(GameObject::Find("Canvas"), "Nope");
    // 0.4 s is four times the normal wait, which rules out a switch that is merely late. The
    // failed load leaves the scene and the panel in place and logs the unknown name.
    for (int i = 0; i < 20; ++i)
        engine.step(0.02);
    EXPECT_EQ(SceneManager::activeSceneName(), "Town");
    EXPECT_TRUE(panel);
    EXPECT_TRUE(log.contains("Nope"));
}

TEST_F(SceneSwitchTest, AGameTemplateForThePanelIsUsedAsRegistered) {
    int built = 0;
    // The builder captures the local counter by reference, so it may run only during this test. A
    // count of 1 shows that the registered template was used, and used once.
    engine::RegisterUITemplate(LoadingPanel::kTemplatePath, [&](GameObject& root) {
        ++built;
        root.AddComponent<LoadingPanel>();
    });
    ASSERT_NE(LoadingManager::LoadScene(GameObject::Find("Canvas"), "Battle"), nullptr);
    EXPECT_EQ(built, 1);
    // Registering the same path again replaces the first builder. The new one adds no
    // LoadingPanel, so LoadScene has nothing to return and logs the reason. No frame has been
    // stepped since the first request, so Town's canvas can still be found.
    engine::Resources::RegisterTemplate(LoadingPanel::kTemplatePath, [](GameObject&) {});
    engine::LogCapture log;
    EXPECT_EQ(LoadingManager::LoadScene(GameObject::Find("Canvas"), "Battle"), nullptr);
    EXPECT_TRUE(log.contains("has no LoadingPanel"));
}

// ---- the cloud curtain ----

class CurtainTest : public ::testing::Test {
  protected:
    // The overlay template has to be registered before it can be loaded by path. The step gives
    // the new overlay one frame before a test calls initLoading.
    void SetUp() override {
        RegisterLoadingTemplates();
        GameObject* overlay = engine::InstantiateTemplate(
            engine::Resources::LoadTemplate(kLoadingOverlayTemplatePath));
        logic = overlay->GetComponent<LoadingLogic>();
        engine.step();
    }
    // Converts a time into whole frames of 0.05 s. Rounding matters because a quotient such as
    // 0.95 / 0.05 may land just below 19, and plain truncation would then lose a frame.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s / 0.05)); ++i)
            engine.step(0.05);
    }
    // An empty or destroyed reference counts as off, so a missing part fails a check instead of
    // crashing it.
    bool on(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    bool backgroundOn() { return logic->img_background->gameObject()->activeSelf(); }
    bool overlayOn() { return logic->gameObject()->activeSelf(); }
    Engine engine;
    LoadingLogic* logic = nullptr;
};

TEST_F(CurtainTest, FirstTownShowsBackgroundThenClosesAndOpens) {
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->img_loadingFill->fillAmount(), 0.0f);
    // The second flag makes the clouds start open and close first. The first flag brings up the
    // background and lets the clouds open again after closing; without it they stay closed.
    logic->initLoading(true, true);
    EXPECT_TRUE(backgroundOn());
    EXPECT_FALSE(on(logic->go_closingClouds)) << "open clouds are hidden";
    // Speed 0 holds the animation still until doCloud() sets it to 1.
    EXPECT_EQ(logic->animator->speed, 0.0f);
    EXPECT_TRUE(logic->isActive());

    logic->doCloud();
    EXPECT_TRUE(on(logic->go_closingClouds));
    EXPECT_TRUE(logic->animator->GetBool("canMoveIn"));
    EXPECT_EQ(logic->animator->speed, 1.0f);
    // Closing takes 1 s. This stops at 0.95 s, and the next two frames reach 1.05 s, so the change
    // is caught from both sides.
    seconds(0.95);
    EXPECT_FALSE(on(logic->go_indicator));
    seconds(0.1);
    EXPECT_TRUE(on(logic->go_indicator)) << "closed: busy indicator on";
    EXPECT_FALSE(backgroundOn());
    EXPECT_FALSE(logic->animator->GetBool("canMoveIn"));
    EXPECT_TRUE(logic->animator->GetBool("canMoveOut"));
    // isActive() turns false as soon as the clouds begin to open, about a second before the
    // overlay switches itself off.
    EXPECT_FALSE(logic->isActive());
    // Now at 1.85 s, with the opening still running. The next 0.3 s lead to 2.15 s, past its end
    // at about 2 s.
    seconds(0.8);
    EXPECT_TRUE(overlayOn());
    seconds(0.3);
    EXPECT_FALSE(overlayOn()) << "about 2 s in all";
}

TEST_F(CurtainTest, OtherScenesStartClosedAndOpenInOneSecond) {
    // With the second flag false the closing phase is skipped, so doCloud() goes straight to
    // opening and the whole run takes one second instead of two.
    logic->initLoading(false, false);
    EXPECT_TRUE(on(logic->go_closingClouds)) << "closed clouds cover the screen";
    EXPECT_FALSE(backgroundOn());
    logic->setLoadingValue(0.5f);
    EXPECT_FLOAT_EQ(logic->img_loadingFill->fillAmount(), 0.5f);
    logic->doCloud();
    EXPECT_TRUE(logic->animator->GetBool("canMoveOut"));
    EXPECT_FALSE(logic->animator->GetBool("canMoveIn"));
    EXPECT_FALSE(logic->isActive());
    // Checks at 0.9 s and 1.1 s enclose the one-second opening.
    seconds(0.9);
    EXPECT_TRUE(overlayOn());
    seconds(0.2);
    EXPECT_FALSE(overlayOn());
}

TEST_F(CurtainTest, LeavingASceneClosesTheCloudsAndKeepsThemClosed) {
    logic->initLoading(false, true);
    logic->doCloud();
    // Far longer than closing and opening together, so clouds that are still shut here are
    // waiting, not just slow.
    seconds(5.0);
    EXPECT_TRUE(overlayOn());
    EXPECT_TRUE(on(logic->go_indicator));
    EXPECT_TRUE(on(logic->go_closingClouds));
    EXPECT_TRUE(logic->isActive());
    EXPECT_FALSE(logic->animator->GetBool("canMoveOut"));
}

TEST_F(CurtainTest, AnOverlayWithoutCloudsOrAnimatorStillRuns) {
    // None of the clouds, indicator, images or animator are assigned, so each step of the sequence
    // has to cope with empty references and still switch the object off after its second.
    GameObject* bare = GameObject::Create("BareOverlay");
    auto* plain = bare->AddComponent<LoadingLogic>();
    plain->initLoading(true, false);
    EXPECT_TRUE(plain->isActive());
    plain->doCloud();
    seconds(1.1);
    EXPECT_FALSE(bare->activeSelf());
}

// ---- loading-screen parts ----

TEST(LoadingImageTest, AspectRatioChoosesTheSprite) {
    // Built without a game object, since Choose() needs only the three sprites and a ratio.
    // Sprites are compared by pointer, so each needs its own allocation.
    LoadingImage image;
    image.standard = std::make_shared<engine::Sprite>(engine::Sprite{"sprite", "standard", ""});
    image.fhd = std::make_shared<engine::Sprite>(engine::Sprite{"sprite", "fhd", ""});
    image.xr = std::make_shared<engine::Sprite>(engine::Sprite{"sprite", "xr", ""});
    const struct {
        // Width divided by height. 4:3 gives the standard sprite, 16:9 and 2.0 still give fhd, and
        // 2.1 is already xr. A ratio of 1.2 is narrower than the first group and yields null.
        float x;
        engine::SpritePtr sprite;
    } cases[] = {
        {1.3333334f, image.standard},
        {16.0f / 9.0f, image.fhd},
        {2.0f, image.fhd},
        {2.1f, image.xr},
        {1.2f, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.Choose(c.x), c.sprite) << c.x;
}

TEST(LoadingImageTest, KeepsItsOwnSpriteWhenNoRatioFits) {
    Engine engine;
    auto own = std::make_shared<engine::Sprite>();
    // 1920 / 1080 is about 1.78 and selects fhd. 1200 / 1000 is 1.2, which matches no group, so
    // the image must keep the sprite it already had.
    const struct {
        int w, h;
        bool replaced;
    } screens[] = {{1920, 1080, true}, {1200, 1000, false}};
    for (const auto& s : screens) {
        engine::Screen::setSize(s.w, s.h);
        GameObject* go = engine::CreateUIObject("Splash");
        // Kept inactive until fhd is assigned, because the component picks its sprite when the
        // object is switched on.
        go->SetActive(false);
        go->AddComponent<engine::Image>()->sprite = own;
        auto* image = go->AddComponent<LoadingImage>();
        image->fhd = std::make_shared<engine::Sprite>();
        go->SetActive(true);
        EXPECT_EQ(go->GetComponent<engine::Image>()->sprite, s.replaced ? image->fhd : own);
    }
}

TEST(LoadingHintPanelTest, WritesItsTextsAndTurnsTheIndicator) {
    Engine engine;
    GameObject* root = engine::CreateUIObject("Hints");
    // The panel is handed no references to its children. They are created under an inactive root
    // so that they exist by the time the panel becomes active.
    root->SetActive(false);
    GameObject* indicator = engine::CreateUIObject("loadIndicator", root->transform());
    indicator->AddComponent<engine::Image>();
    auto* text =
        engine::CreateUIObject("loadingText", root->transform())->AddComponent<engine::Text>();
    auto* hint =
        engine::CreateUIObject("loadingHint", root->transform())->AddComponent<engine::Text>();
    auto* panel = root->AddComponent<LoadingHintPanel>();
    root->SetActive(true);
    engine.step(0.05);
    // Together with the step above this makes ten frames, or 0.5 s. A turn of -50 degrees
    // therefore means -100 degrees per second.
    for (int i = 0; i < 9; ++i)
        engine.step(0.05);
    EXPECT_EQ(text->text(), "Loading the game");
    EXPECT_EQ(hint->text(), "This is the first hint...");
    // Ten frames of 0.05 s: -50 degrees about the screen's normal.
    const glm::quat expected = glm::angleAxis(glm::radians(-50.0f), glm::vec3(0, 0, 1));
    const glm::quat actual = indicator->transform()->localRotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(expected, actual)), 1.0f, 1e-4f);
    panel->startLoading();
    EXPECT_TRUE(root->activeSelf());
    panel->stopLoading();
    EXPECT_FALSE(root->activeSelf());
}

}  // namespace
