// The flying resource icons: how many icons a harvest sends (one per 10, at least one, at most
// the pool), 0.1 s apart, only free ones among the first n, the flight ending within 5 units
// of the counter's icon, one pool per building, and the quest pools before and after
// removeQuestRes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "base/building/building_work_seams.h"
#include "base/game_seams.h"
#include "engine/core/random.h"
#include "engine/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/support/base_scene_builder.h"
#include "tests/game/ui_test_rig.h"
#include "ui/flying/k_canvas.h"
#include "ui/flying/k_flying_resource.h"

namespace {

// These tests run resource-icon flights over the base scene by stepping simulated time with runFor
// and counting the active icons of a KCanvas pool. SetUp puts an Icon object under each counter
// label as the flight's target, then creates the canvas that owns the pools. A test first makes a
// pool for a building uid or a quest id, then starts a sending coroutine on the canvas, then steps
// time. An icon counts as in flight while its game object is active, so the pool itself is the
// state that the tests read.
class FlyingResourceTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        // A fixed seed makes whatever the engine draws at random repeat from run to run.
        engine::Random::InitState(11);
        scene = gametest::BuildBaseScene();
        // The counter icons the icons fly to.
        for (const char* name : {"Gold", "Wood", "Stone", "Iron"})
            addIcon(std::string("PanelOverlay/ResourcePanel/Label") + name, {900.0f, 650.0f});
        addIcon("PanelOverlay/ResourceGem/LabelGem", {1200.0f, 650.0f});
        // The handle is kept so that a gold mine's pool can be shown to use this very sprite.
        gold = engine::Resources::RegisterNamedAsset("Icons/UI/Gold", "sprite");
        canvas = CreateFlyingResources(scene.canvas);
        runFor(0.02);
    }

    void addIcon(const std::string& label, glm::vec2 at) {
        engine::Transform* parent = scene.canvas->transform()->Find(label);
        // ASSERT_NE returns from this helper alone: a missing label fails the test, but SetUp
        // still carries on with the next one.
        ASSERT_NE(parent, nullptr) << label;
        engine::GameObject* icon = engine::CreateUIObject("Icon", parent);
        icon->transform()->setPosition(glm::vec3(at, 0.0f));
    }

    // An empty slot counts as not flying.
    int flying(const KCanvas::Pool& pool) const {
        int n = 0;
        for (const auto& icon : pool)
            if (icon && icon->gameObject()->activeSelf())
                ++n;
        return n;
    }
    // Keeps the slot order, so that a test can tell which icons were sent and not just how many.
    std::vector<bool> flyingEach(const KCanvas::Pool& pool) const {
        std::vector<bool> out;
        for (const auto& icon : pool)
            out.push_back(icon && icon->gameObject()->activeSelf());
        return out;
    }
    void harvest(const std::string& uid, float value) {
        // The coroutine runs up to its first wait inside this call, so the first icon is already
        // active on return if one is free. Later icons need runFor.
        canvas->StartCoroutine(canvas->StartFlyingResources(uid, glm::vec3(0.0f), value));
    }

    gametest::BaseScene scene;
    engine::SpritePtr gold;
    KCanvas* canvas = nullptr;
};

TEST_F(FlyingResourceTest, AHarvestSendsOneIconPerTenAtLeastOneAtMostThePool) {
    // The count is the value divided by ten and rounded down, then raised to at least one: 75
    // gives 7, 19.99 gives 1 and 0 gives 1. IconCount itself does not cap at the pool, so 500
    // needs the std::min below to become 10.
    const std::vector<std::pair<float, int>> cases = {
        {5.0f, 1}, {75.0f, 7}, {500.0f, 10}, {0.0f, 1}, {9.9f, 1}, {19.99f, 1}, {20.0f, 2}};
    for (const auto& [value, icons] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(std::min(KCanvas::IconCount(value), KCanvas::kPoolSize), icons);
    }
    for (const auto& [value, icons] :
         std::vector<std::pair<float, int>>{{5, 1}, {75, 7}, {500, 10}, {0, 1}}) {
        SCOPED_TRACE(value);
        // A uid for each value gives each case a fresh pool, with no icons left over from the case
        // before.
        const std::string uid = "mine-" + std::to_string(static_cast<int>(value));
        canvas->CreateFlyResources(Building::GOLD_MINE, uid);
        harvest(uid, value);
        // Ten icons leave at 0, 0.1 and so on up to 0.9 s, so at 0.95 s the last is out while the
        // first has not landed yet. A longer wait would start to lose icons from the count.
        runFor(0.95);
        EXPECT_EQ(flying(*canvas->buildingPool(uid)), icons);
        runFor(1.5);
    }
}

TEST_F(FlyingResourceTest, IconsGoOutApartAndASecondHarvestSendsOnlyFreeOnesAmongTheFirstN) {
    canvas->CreateFlyResources(Building::GOLD_MINE, "u1");
    // The repeated call for the same uid must keep the existing pool and not add a second one.
    canvas->CreateFlyResources(Building::GOLD_MINE, "u1");
    ASSERT_EQ(canvas->ll_flyResources.size(), 1u) << "one pool per building";
    const KCanvas::Pool& pool = *canvas->buildingPool("u1");
    ASSERT_EQ(pool.size(), 10u);
    EXPECT_EQ(pool[0]->img->sprite, gold);
    EXPECT_EQ(pool[0]->s_LabelType, "Gold");

    harvest("u1", 30.0f);
    EXPECT_EQ(flying(pool), 1) << "the first at once";
    // Slightly more than the 0.1 s gap, so that rounding in the time steps cannot hide the second
    // icon.
    runFor(0.11);
    EXPECT_EQ(flying(pool), 2);
    runFor(0.1);
    EXPECT_EQ(flying(pool), 3);

    harvest("u1", 50.0f);  // n = 5: icons 3 and 4 are the free ones among the first five
    // This is 0.51 s after the first harvest began, which is shorter than a flight, so slots 0 to
    // 2 are still out beside the newly sent 3 and 4.
    runFor(0.3);
    EXPECT_EQ(flyingEach(pool),
              std::vector<bool>({true, true, true, true, true, false, false, false, false, false}));

    // A building without a pool sends nothing.
    harvest("none", 500.0f);
    runFor(0.05);
    EXPECT_EQ(flying(pool), 5);
}

TEST_F(FlyingResourceTest, AFlightEndsWithinFiveUnitsOfTheCounterIconAndTheIconIsFreeAgain) {
    canvas->CreateFlyResources(Building::LUMBER_MILL, "u2");
    const KCanvas::Pool& pool = *canvas->buildingPool("u2");
    const glm::vec3 target =
        scene.canvas->transform()->Find("PanelOverlay/ResourcePanel/LabelWood/Icon")->position();
    EXPECT_EQ(pool[0]->s_LabelType, "Wood");
    harvest("u2", 1.0f);
    KFlyingResource* icon = pool[0].get();
    const glm::vec3 start = icon->transform()->position();
    // The start must lie outside the 5-unit radius, or the distance check at the end would pass
    // without any flight.
    EXPECT_GT(glm::distance(start, target), 5.0f);
    // The flight time is bracketed: still active after 0.5 s, finished by 1.1 s.
    runFor(0.5);
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    runFor(0.6);
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    EXPECT_LT(glm::distance(icon->transform()->position(), target), 5.0f);
    harvest("u2", 1.0f);
    EXPECT_TRUE(icon->gameObject()->activeSelf()) << "reusable at once";
}

TEST_F(FlyingResourceTest, AHarvestSaysSoOnceItsLastIconHasReachedTheCounter) {
    engine::LogCapture log;
    canvas->CreateFlyResources(Building::GOLD_MINE, "u3");
    const KCanvas::Pool& pool = *canvas->buildingPool("u3");
    harvest("u3", 40.0f);
    runFor(0.35);
    EXPECT_EQ(flying(pool), 4);
    // Nothing is said while any of the four is still in flight.
    double waited = 0.0;
    // The limit of 2 s ends the loop even if an icon never lands; the count after the loop then
    // reports the failure.
    while (flying(pool) > 0 && waited < 2.0) {
        EXPECT_FALSE(log.contains("reached the counter")) << "at " << waited << " s";
        runFor(0.05);
        waited += 0.05;
    }
    EXPECT_EQ(flying(pool), 0);
    // Leaves the harvest's routine some time to notice that the last icon has landed and to write
    // its line.
    runFor(0.1);
    EXPECT_EQ(log.count("Town: 4 Gold icons reached the counter"), 1u);

    // A harvest whose icons are all still flying sends none and says nothing.
    harvest("u3", 10.0f);
    // A value of 10 gives n = 1, so slot 0 is the sole candidate. The first harvest has just sent
    // it, and the other nine slots are not tried although they are idle.
    harvest("u3", 10.0f);
    runFor(1.5);
    // The capture covers the whole test, so the two are the line for the harvest of 40 and the one
    // for the first harvest of 10.
    EXPECT_EQ(log.count("reached the counter"), 2u) << "one line for the harvest that sent one";
    // Nor does one for a building without a pool.
    harvest("none", 10.0f);
    runFor(1.5);
    EXPECT_EQ(log.count("reached the counter"), 2u);
}

TEST_F(FlyingResourceTest, QuestPoolsSendEveryFreeIconAndAreGoneAfterRemoveQuestRes) {
    // The second argument is the quest's id, under which the pool is looked up and the icons are
    // sent; the first one selects the resource, here Gem.
    canvas->CreateFlyResourcesWithType(5, 7);
    const KCanvas::Pool* pool = canvas->questPool(7);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ((*pool)[0]->s_LabelType, "Gem");
    canvas->StartCoroutine(canvas->StartFlyingResourcesForQuest(7, glm::vec3(100.0f), 1.0f));
    // Five icons at 0.1 s intervals are all out by 0.4 s. Under the building rule a value of 1
    // would have sent a single icon.
    runFor(0.45);
    EXPECT_EQ(flying(*pool), 5) << "the reward's value does not limit the icons";

    // Removed while its routine still sends icons: the routine ends, nothing is touched.
    engine::Ref<KFlyingResource> first = (*pool)[0].get();
    canvas->removeQuestRes();
    runFor(1.0);
    EXPECT_FALSE(first);
    EXPECT_EQ(canvas->questPool(7), nullptr);
    // There is no pool for quest 7 now, so this routine has to end without touching one.
    canvas->StartCoroutine(canvas->StartFlyingResourcesForQuest(7, glm::vec3(100.0f), 1.0f));
    runFor(0.1);

    canvas->CreateFlyResourcesWithType(5, 7);
    ASSERT_NE(canvas->questPool(7), nullptr);
    canvas->StartCoroutine(canvas->StartFlyingResourcesForQuest(7, glm::vec3(100.0f), 1.0f));
    // The same quest id can be given a new pool after the removal, and its first icon leaves at
    // once.
    EXPECT_EQ(flying(*canvas->questPool(7)), 1);
}

TEST_F(FlyingResourceTest, ABuildingReachesItsPoolThroughTheGameSeams) {
    InstallGameSeams();
    auto* go = engine::GameObject::Create("Mine");
    auto* b = go->AddComponent<Building>();
    b->s_UniqueID = "u9";
    BuildingModelSeams::createFlyResources.call(Building::QUARRY, std::string("u9"));
    ASSERT_NE(canvas->buildingPool("u9"), nullptr);
    // The seam receives the building, and its s_UniqueID leads to the pool. A value of 45 gives 4
    // icons, the last of them leaving at 0.3 s.
    BuildingWorkSeams::flyingResources.call(*b, 45);
    runFor(0.45);
    EXPECT_EQ(flying(*canvas->buildingPool("u9")), 4);
}

}  // namespace
