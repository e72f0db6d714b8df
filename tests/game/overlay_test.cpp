// The world-pinned overlays: taken from the object pool and returned to it when their object
// dies, placed at the screen point of their object plus their own offset, nearer overlays
// drawn over farther ones; the badge's fill colour and its collect button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/services/be_object_pool.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "tests/game/support/base_scene_builder.h"
#include "tests/game/support/recording_server_client.h"
#include "ui/overlay/ui_health_bar.h"
#include "ui/overlay/ui_in_game.h"
#include "ui/overlay/ui_info.h"

namespace {

// Each test gets one manager on the scene's canvas and one pooled bar template, and moves time on
// only through engine.step(). What is checked before a step is therefore done inside the call
// itself, and what is checked after it is the work of a frame.
class OverlayRig : public ::testing::Test {
  protected:
    // The pool must exist before an overlay is requested, and InGameUIRoot must be set before the
    // first AddInGameUI, because new overlays are parented to it.
    void SetUp() override {
        scene = gametest::BuildBaseScene();
        tmpl = engine::Resources::RegisterTemplate(
            "Prefabs/UI/TestBar",
            [](engine::GameObject& root) { root.AddComponent<UIHealthBar>(); });
        BEObjectPool::instance()->CreatePool(tmpl, 2);
        engine::GameObject* root =
            engine::GameObject::Create("InGameUIRoot", scene.canvas->transform());
        manager = scene.canvas->AddComponent<UIInGame>();
        manager->InGameUIRoot = root->transform();
    }
    // The instance is static and outlives the fixture. A later manager does not replace one that
    // is in place, so the pointer is cleared for the next test's manager.
    void TearDown() override { UIInGame::instance = nullptr; }

    engine::GameObject* object(const glm::vec3& at) {
        engine::GameObject* go = engine::GameObject::Create("Target");
        go->transform()->setPosition(at);
        return go;
    }
    // Gives the position expected of an overlay. The screen point's z is set to 0 because overlays
    // lie flat on the canvas; nearness is kept in the entry's depth instead. The tests compare
    // exactly, so a leftover z would fail them.
    glm::vec3 screenOf(const glm::vec3& world) const {
        glm::vec3 p = scene.camera->WorldToScreenPoint(world);
        p.z = 0.0f;
        return p;
    }

    // Declared first, so it is constructed before the scene and the template and destroyed after
    // them.
    engine::Engine engine;
    gametest::BaseScene scene;
    std::shared_ptr<engine::Template> tmpl;
    UIInGame* manager = nullptr;
};

TEST_F(OverlayRig, AnOverlayStartsOffScreenAndThenFollowsItsObjectByItsOwnOffset) {
    EXPECT_EQ(UIInGame::instance.get(), manager);
    // Both objects stand on the same point, so only the offsets can make the two overlays differ.
    engine::GameObject* hall = object({2.0f, 0.0f, 3.0f});
    engine::GameObject* mine = object({2.0f, 0.0f, 3.0f});
    const glm::vec3 hallOffset(-1.5f, 1.5f, -1.5f);
    const glm::vec3 mineOffset(0.0f, 1.5f, 0.0f);
    engine::GameObject* hallUI = manager->AddInGameUI(tmpl, hall->transform(), hallOffset);
    engine::GameObject* mineUI = manager->AddInGameUI(tmpl, mine->transform(), mineOffset);
    ASSERT_TRUE(hallUI && mineUI);
    EXPECT_EQ(hallUI->transform()->parent(), manager->InGameUIRoot.get());
    // The overlay is parked far away until a frame has placed it; otherwise it could show for a
    // moment at a place that has nothing to do with its object.
    EXPECT_EQ(hallUI->transform()->localPosition(), glm::vec3(1000.0f, 1000.0f, 1000.0f));
    EXPECT_EQ(hallUI->transform()->localScale(), glm::vec3(1.0f));
    ASSERT_EQ(manager->InGameUIs.size(), 2u);
    EXPECT_EQ(manager->InGameUIs[0].depth, 0.0f);

    engine.step();
    // The offset is added in world space, before the projection: (2, 0, 3) + (-1.5, 1.5, -1.5)
    // projects (0.5, 1.5, 1.5), while the mine's overlay projects (2, 1.5, 3).
    EXPECT_EQ(hallUI->transform()->position(), screenOf(glm::vec3(2, 0, 3) + hallOffset));
    EXPECT_EQ(mineUI->transform()->position(), screenOf(glm::vec3(2, 0, 3) + mineOffset));
    EXPECT_NE(hallUI->transform()->position(), mineUI->transform()->position())
        << "the town hall's offset takes effect";

    // The overlay is placed anew in the frame, so moving the object is enough: the point projected
    // is now (-5, 1.5, 0).
    mine->transform()->setPosition({-5.0f, 0.0f, 0.0f});
    engine.step();
    EXPECT_EQ(mineUI->transform()->position(), screenOf(glm::vec3(-5, 0, 0) + mineOffset));
}

TEST_F(OverlayRig, AnOverlayWhoseObjectDiesGoesBackToThePoolInTheNextFrame) {
    engine::GameObject* unit = object({0.0f, 0.0f, 0.0f});
    engine::GameObject* other = object({4.0f, 0.0f, 0.0f});
    const std::size_t freeBefore = BEObjectPool::instance()->FreeCount(tmpl);
    engine::GameObject* bar = manager->AddInGameUI(tmpl, unit->transform(), {0, 1.5f, 0});
    manager->AddInGameUI(tmpl, other->transform(), {0, 1.5f, 0});
    ASSERT_TRUE(bar);
    EXPECT_TRUE(BEObjectPool::instance()->IsSpawned(bar));
    engine.step();
    // Only the object is destroyed and RemoveInGameUI is not called, so the manager itself has to
    // notice during its frame that the target is gone.
    engine::Object::Destroy(unit);
    engine.step();
    ASSERT_EQ(manager->InGameUIs.size(), 1u);
    // The remaining entry is identified by its target, since a size of 1 would also result from
    // dropping the wrong one.
    EXPECT_EQ(manager->InGameUIs[0].trObject.get(), other->transform());
    EXPECT_FALSE(BEObjectPool::instance()->IsSpawned(bar));
    // Two overlays were taken and one came back: freeBefore - 2 + 1 = freeBefore - 1.
    EXPECT_EQ(BEObjectPool::instance()->FreeCount(tmpl), freeBefore - 1);
}

// Drawing order is read from the sibling index: on a canvas a later sibling is drawn over an
// earlier one, so the nearest overlay needs the highest index.
TEST_F(OverlayRig, NearerOverlaysAreDrawnOverFartherOnes) {
    // The camera sits above the -z side: a smaller z is nearer.
    engine::GameObject* nearObj = object({0.0f, 0.0f, -10.0f});
    engine::GameObject* farObj = object({0.0f, 0.0f, 15.0f});
    engine::GameObject* farUI = manager->AddInGameUI(tmpl, farObj->transform(), {0, 1.5f, 0});
    engine::GameObject* nearUI = manager->AddInGameUI(tmpl, nearObj->transform(), {0, 1.5f, 0});
    // Added near last, so the order must come from the distance, not from adding.
    engine::GameObject* midUI =
        manager->AddInGameUI(tmpl, object({0, 0, 2})->transform(), {0, 1.5f, 0});
    engine.step();
    auto index = [](engine::GameObject* go) { return go->transform()->GetSiblingIndex(); };
    EXPECT_LT(index(farUI), index(midUI));
    EXPECT_LT(index(midUI), index(nearUI));
    EXPECT_LT(manager->InGameUIs.front().depth, manager->InGameUIs.back().depth);

    // The two objects trade sides of the middle one, which stays at z = 2. The z values are now
    // -20, 2 and 25, so farObj is the nearest despite its name, and the order has to be worked out
    // again in this frame.
    nearObj->transform()->setPosition({0.0f, 0.0f, 25.0f});
    farObj->transform()->setPosition({0.0f, 0.0f, -20.0f});
    engine.step();
    EXPECT_LT(index(nearUI), index(midUI));
    EXPECT_LT(index(midUI), index(farUI));
}

TEST_F(OverlayRig, RemovingTwiceOrSomethingUnknownChangesNothing) {
    engine::GameObject* a = object({0, 0, 0});
    engine::GameObject* ui = manager->AddInGameUI(tmpl, a->transform(), {0, 1.5f, 0});
    engine::GameObject* kept = manager->AddInGameUI(tmpl, object({1, 0, 0})->transform(), {});
    ASSERT_TRUE(ui && kept);
    // Removal is keyed by the overlay's own transform and takes effect within the call, with no
    // step needed.
    manager->RemoveInGameUI(ui->transform());
    EXPECT_EQ(manager->InGameUIs.size(), 1u);
    EXPECT_FALSE(BEObjectPool::instance()->IsSpawned(ui));
    // The overlay is already back in the pool here. Returning it again must do nothing, or one
    // object could be handed to two users. The target's transform and null are equally unknown as
    // overlays.
    manager->RemoveInGameUI(ui->transform());
    manager->RemoveInGameUI(a->transform());
    manager->RemoveInGameUI(nullptr);
    EXPECT_EQ(manager->InGameUIs.size(), 1u);
    EXPECT_TRUE(BEObjectPool::instance()->IsSpawned(kept));
    // Without a template or a target the call returns null and leaves no entry behind; the step
    // below confirms that the list also survives a frame unchanged.
    EXPECT_EQ(manager->AddInGameUI(nullptr, a->transform(), {}), nullptr);
    EXPECT_EQ(manager->AddInGameUI(tmpl, nullptr, {}), nullptr);
    EXPECT_EQ(manager->InGameUIs.size(), 1u);
    engine.step();
    EXPECT_EQ(manager->InGameUIs.size(), 1u);
}

TEST_F(OverlayRig, ALaterManagerLeavesTheFirstInPlace) {
    auto* second = engine::GameObject::Create("Canvas2")->AddComponent<UIInGame>();
    EXPECT_EQ(UIInGame::instance.get(), manager);
    engine::Object::Destroy(manager->gameObject());
    engine.step();
    EXPECT_NE(UIInGame::instance.get(), second) << "nothing takes over by itself";
    // A stale pointer to the destroyed first manager would pass the check above, so the instance
    // must also read as empty.
    EXPECT_FALSE(UIInGame::instance);
}

// ---- the badge ----

struct FillCase {
    // Becomes part of the generated test's name, so it must be unique in the table and may hold
    // only letters and digits.
    const char* name;
    engine::Color empty;
    engine::Color full;
    float amount;
    // For differing colours this is empty + (full - empty) * amount in each channel; for equal
    // ones it is the colour the fill already had.
    engine::Color expected;
};

class BadgeFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(BadgeFill, BlendsByTheFillAmountOnlyWhenTheColoursDiffer) {
    const FillCase& c = GetParam();
    engine::Engine engine;
    auto* info = engine::GameObject::Create("Badge")->AddComponent<UIInfo>();
    info->fill =
        engine::GameObject::Create("Fill", info->transform())->AddComponent<engine::Image>();
    // This differs from every blend in the table, so an untouched fill can be told from a blended
    // one. Blending red with red would give red, not this colour.
    info->fill->color = engine::Color(0.2f, 0.3f, 0.4f, 1.0f);  // as set in the scene
    info->emptyColor = c.empty;
    info->fullColor = c.full;
    info->fill->setFillAmount(c.amount);
    engine.step();
    const engine::Color got = info->fill->color;
    EXPECT_NEAR(got.r, c.expected.r, 1e-5);
    EXPECT_NEAR(got.g, c.expected.g, 1e-5);
    EXPECT_NEAR(got.b, c.expected.b, 1e-5);
    EXPECT_NEAR(got.a, c.expected.a, 1e-5);
}

// The last row also blends alpha: at 0.25, red is 1 - 0.25 = 0.75, while green and alpha rise from
// 0 to 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, BadgeFill,
    ::testing::Values(FillCase{"EqualColoursKeepTheScenesColour",
                               {1, 0, 0, 1},
                               {1, 0, 0, 1},
                               0.5f,
                               {0.2f, 0.3f, 0.4f, 1.0f}},
                      FillCase{"Empty", {1, 0, 0, 1}, {0, 1, 0, 1}, 0.0f, {1, 0, 0, 1}},
                      FillCase{"Full", {1, 0, 0, 1}, {0, 1, 0, 1}, 1.0f, {0, 1, 0, 1}},
                      FillCase{
                          "AQuarter", {1, 0, 0, 0}, {0, 1, 0, 1}, 0.25f, {0.75f, 0.25f, 0, 0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Badge, TheCollectButtonAsksToHarvestItsBuildingAndTheProgressGroupTakesNoTouches) {
    engine::Engine engine;
    // Nothing passes this object on; being alive while the button is pressed is enough for it to
    // record the request.
    gametest::RecordingServerClient server;
    engine::GameObject* root = engine::GameObject::Create("Badge");
    auto* progress = engine::GameObject::Create("Progress", root->transform())
                         ->AddComponent<engine::CanvasGroup>();
    auto* button =
        engine::GameObject::Create("Collect", root->transform())->AddComponent<engine::Button>();
    auto* info = root->AddComponent<UIInfo>();
    // Both references are set before the first step, in which the badge switches off the group's
    // flags and becomes ready to answer the button.
    info->groupProgress = progress;
    info->btn_collect = button;
    engine.step();
    EXPECT_FALSE(progress->blocksRaycasts);
    EXPECT_FALSE(progress->interactable);

    EXPECT_TRUE(button->Press());
    EXPECT_EQ(server.count("productsHarvestRequest"), 0u) << "no building, nothing to harvest";

    auto* building = engine::GameObject::Create("Mine")->AddComponent<Building>();
    building->s_UniqueID = "mine-3";
    // The building is assigned after the badge has started, so it must be looked up at the moment
    // of the press.
    info->building = building;
    EXPECT_TRUE(button->Press());
    ASSERT_EQ(server.count("productsHarvestRequest"), 1u);
    EXPECT_EQ(server.last().text("buildingUniqueId"), "mine-3");
    // A direct call sends a further request: repeated harvests of the same building are not held
    // back here.
    info->OnButtonCollect();
    EXPECT_EQ(server.count("productsHarvestRequest"), 2u);
}

}  // namespace
