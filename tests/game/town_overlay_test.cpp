// The world-pinned overlays as the game connects them: a building that loads in a scene with
// an overlay manager gets its badge from the badge template, and a harvest puts a label with
// the grouped amount over the building; without a manager neither is made.
#include <gtest/gtest.h>

#include <string>

#include "base/building/building.h"
#include "base/game_seams.h"
#include "tests/game/model_rig.h"
#include "ui/overlay/overlay_templates.h"
#include "ui/overlay/ui_collect.h"
#include "ui/overlay/ui_in_game.h"
#include "ui/overlay/ui_info.h"

namespace {

using modeltest::ModelRig;

// A town rig with an overlay manager on a canvas. Buildings added through the rig find the manager
// by its static instance, so it has to exist before the first one is added.
class TownOverlays : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seams and templates go in before any building loads, because a building takes its
        // badge template and its overlays through them.
        InstallGameSeams();
        RegisterOverlayTemplates();
        canvas = engine::GameObject::Create("Canvas")->transform();
        manager = CreateInGameCanvas(canvas);
    }
    // The instance is static and outlives the fixture, so it is reset to keep the next test from
    // finding this test's manager.
    void TearDown() override { UIInGame::instance = nullptr; }

    // The manager's entry whose overlay is ui, or null.
    const InGameUI* entryOf(const engine::GameObject* ui) const {
        // Entries whose overlay is gone are skipped. The pointer returned leads into the manager's
        // list, so use it before another overlay is added.
        for (const InGameUI& entry : manager->InGameUIs)
            if (entry.trUI && entry.trUI->gameObject() == ui)
                return &entry;
        return nullptr;
    }

    // A member, so the rig is built before SetUp runs and creates the canvas.
    ModelRig rig{SceneType::Town};
    engine::Transform* canvas = nullptr;
    UIInGame* manager = nullptr;
};

// Compares each axis with a small tolerance, and what names the offset that failed.
void expectOverlayNear(const glm::vec3& got, const glm::vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

struct OverlayBadgeCase {
    const char* name;
    int id;
    int level;
    // Where the badge sits relative to the building's own position. The mine's is straight above
    // at 1.5; the town hall's is also moved by -1.5 on x and z.
    glm::vec3 offset;
    const char* levelText;
};

const OverlayBadgeCase kOverlayBadges[] = {
    {"a_mine", 3, 2, {0.0f, 1.5f, 0.0f}, "Level 2"},
    {"the_town_hall_sits_off_its_corner", 0, 4, {-1.5f, 1.5f, -1.5f}, "Level 4"},
};

class TownBadges : public TownOverlays, public ::testing::WithParamInterface<OverlayBadgeCase> {};

TEST_P(TownBadges, ComeFromTheBadgeTemplateUnderTheOverlayRoot) {
    const OverlayBadgeCase& c = GetParam();
    Building* b = rig.add(c.id, c.level, 4, 4, 2, "b");
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->prefUIInfo) << "the building object carries the badge template";
    ASSERT_TRUE(b->uiInfo) << "the badge was made through the overlay manager";
    UIInfo& info = *b->uiInfo;
    // The badge hangs under the manager's root and not under the building; the entry checked below
    // is what ties the two together.
    EXPECT_EQ(info.transform()->parent(), manager->InGameUIRoot.get());
    EXPECT_EQ(info.building.get(), b);
    ASSERT_TRUE(info.Level);
    EXPECT_EQ(info.Level->text(), c.levelText);
    ASSERT_TRUE(info.groupCollect && info.groupProgress && info.btn_collect);
    // A building that has just loaded has nothing to collect, so this group starts hidden.
    EXPECT_FALSE(info.groupCollect->gameObject()->activeSelf());
    const InGameUI* entry = entryOf(info.gameObject());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->trObject.get(), b->transform());
    expectOverlayNear(entry->vOffset, c.offset, "badge offset");
    EXPECT_EQ(manager->InGameUIs.size(), 1u) << "one badge per building";
}

INSTANTIATE_TEST_SUITE_P(Cases, TownBadges, ::testing::ValuesIn(kOverlayBadges),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverlayHarvestCase {
    const char* name;
    int amount;
    const char* text;  // nullptr: no label
};

// No separator below a thousand, one for 1,234 and two for 1,234,567; an amount of zero makes no
// label at all.
const OverlayHarvestCase kHarvests[] = {
    {"small", 250, "250"},
    {"thousands", 1234, "1,234"},
    {"millions", 1234567, "1,234,567"},
    {"nothing", 0, nullptr},
};

class TownHarvests : public TownOverlays,
                     public ::testing::WithParamInterface<OverlayHarvestCase> {};

TEST_P(TownHarvests, PutALabelWithTheGroupedAmountOverTheBuilding) {
    const OverlayHarvestCase& c = GetParam();
    Building* mine = rig.add(3, 1, 6, 6, 2, "mine");
    ASSERT_TRUE(mine && mine->uiInfo);
    // The mine's badge is already in the list, so the label is counted relative to this size.
    const std::size_t before = manager->InGameUIs.size();
    mine->Collect(c.amount);
    if (!c.text) {
        EXPECT_EQ(manager->InGameUIs.size(), before);
        return;
    }
    ASSERT_EQ(manager->InGameUIs.size(), before + 1);
    // New overlays are added at the end, so the last entry is the label.
    const InGameUI& entry = manager->InGameUIs.back();
    EXPECT_EQ(entry.trObject.get(), mine->transform());
    expectOverlayNear(entry.vOffset, {0.0f, 1.5f, 0.0f}, "label offset");
    UICollect* label = entry.trUI->gameObject()->GetComponent<UICollect>();
    ASSERT_TRUE(label && label->Name);
    EXPECT_EQ(label->Name->text(), c.text);
    EXPECT_EQ(label->trObject.get(), mine->transform());
    // The label keeps a start offset of its own, 1.0 up, apart from the 1.5 in the manager's
    // entry. No frame has run since the harvest, so it has not risen and its age is still 0.
    expectOverlayNear(label->vOffset, {0.0f, 1.0f, 0.0f}, "rising start");
    EXPECT_FLOAT_EQ(label->fAge, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TownHarvests, ::testing::ValuesIn(kHarvests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TownOverlays, WithoutAnOverlayManagerABuildingLoadsAndHarvestsWithoutThem) {
    engine::Object::Destroy(manager->gameObject());
    // Destruction takes effect with the frame, so the instance is empty only after this.
    rig.frame();
    ASSERT_FALSE(UIInGame::instance);
    Building* mine = rig.add(3, 1, 6, 6, 2, "mine");
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->uiInfo);
    // The harvest itself must still go through: the building stops being collectable even though
    // no label can be made.
    mine->Collect(40);
    EXPECT_FALSE(mine->Collectable);
}

}  // namespace
