// The building model: level phases per model number, a wall's side pieces, the lair's
// dragon, the markers and the overlay, colliders per scene, selection, the scaffold, the
// moving parts of defences, the harvest label and the housed units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/building/building_logic.h"
#include "base/building/building_model_seams.h"
#include "base/building/stand.h"
#include "base/building/target_movement.h"
#include "base/dragon/creature.h"
#include "base/dragon/dragon_base.h"
#include "base/town/scene_town.h"
#include "battle/unit/be_unit.h"
#include "client/services/be_object_pool.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_recorder.h"
#include "engine/camera/camera.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "tests/game/model_rig.h"
#include "ui/overlay/ui_collect.h"
#include "ui/overlay/ui_info.h"

namespace {

using engine::GameObject;
using modeltest::HookGuard;
using modeltest::ModelRig;

// Lists children in their order under the parent. Destroyed ones are skipped because they can
// still be in the list until the engine removes them.
std::vector<std::string> childNames(const engine::Transform* tr) {
    std::vector<std::string> out;
    for (const engine::Transform* child : tr->children())
        if (!child->isDestroyed())
            out.push_back(child->gameObject()->name());
    return out;
}

// Looks at each child's own active flag, so a hidden parent does not affect the result.
std::vector<std::string> activeNames(const engine::Transform* tr) {
    std::vector<std::string> out;
    for (const engine::Transform* child : tr->children())
        if (!child->isDestroyed() && child->gameObject()->activeSelf())
            out.push_back(child->gameObject()->name());
    return out;
}

// Compares each component within 0.0001; the label tells which of several similar checks failed.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A model of four phases and nothing else, as the edge of the loading rule needs it.
void registerFourPhaseModel(int id) {
    // For id 3 the path is "Prefabs/Building/3/3". The phases are direct children of the root,
    // named lvl1 to lvl4, which are the names the cases list.
    engine::Resources::RegisterTemplate(
        "Prefabs/Building/" + std::to_string(id) + "/" + std::to_string(id), [](GameObject& root) {
            root.AddComponent<BuildingLogic>();
            for (int i = 1; i <= 4; ++i)
                GameObject::Create("lvl" + std::to_string(i), root.transform());
        });
}

// ---- level phases ----

struct PhaseCase {
    const char* name;
    int id;
    int level;
    int model;
    // Phases still present under the model afterwards, active or not; the next field lists those
    // of them that are active.
    std::vector<std::string> kept;
    std::vector<std::string> shown;
};

// At level 0 the phases are kept and one is shown, with model 0 showing the first just as model 1
// would. Above level 0 only the phase of the model number survives, so level 2 with model -1
// leaves none. A wall is exempt from both rules.
const PhaseCase kPhases[] = {
    {"level_0_keeps_every_phase_and_shows_the_first",
     3,
     0,
     0,
     {"lvl1", "lvl2", "lvl3", "lvl4"},
     {"lvl1"}},
    {"level_0_model_2_keeps_all_and_shows_the_second",
     3,
     0,
     2,
     {"lvl1", "lvl2", "lvl3", "lvl4"},
     {"lvl2"}},
    {"level_3_model_3_keeps_only_the_third", 3, 3, 3, {"lvl3"}, {"lvl3"}},
    {"level_1_model_1_keeps_only_the_first", 3, 1, 1, {"lvl1"}, {"lvl1"}},
    {"model_minus_1_keeps_no_phase", 3, 2, -1, {}, {}},
    {"a_wall_keeps_its_phases",
     2,
     3,
     3,
     {"lvl1", "lvl2", "lvl3", "lvl4"},
     {"lvl1", "lvl2", "lvl3", "lvl4"}},
};

class ModelPhases : public ::testing::TestWithParam<PhaseCase> {};

// The building is added at level 0 and then initialised again with the level and model of the
// case, so each case also goes through replacing a model that is already loaded.
TEST_P(ModelPhases, KeepAndShowThePhaseOfTheModelNumber) {
    const PhaseCase& c = GetParam();
    ModelRig rig(SceneType::Town);
    registerFourPhaseModel(c.id);
    Building* b = rig.add(c.id, 0, 4, 4, 1, "b");
    ASSERT_TRUE(b);
    b->Init(c.id, c.level, "b", 0.0f, 0.0f, false, c.model, false);
    // A frame has to pass before the count further down, which does not skip destroyed children:
    // the replaced model would otherwise still be among them.
    rig.frame();
    ASSERT_TRUE(b->goCenter);
    EXPECT_EQ(b->goCenter->transform()->parent(), b->transform());
    EXPECT_EQ(childNames(b->goCenter->transform()), c.kept);
    EXPECT_EQ(activeNames(b->goCenter->transform()), c.shown);
    // The model loaded before was replaced, not kept beside it.
    int models = 0;
    for (const engine::Transform* child : b->transform()->children())
        models += child->gameObject()->name().find("(Clone)") != std::string::npos ? 1 : 0;
    // A wall has three clones directly under it: its model and the two side pieces.
    EXPECT_EQ(models, c.id == Building::ENERGY_SHIELD ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelPhases, ::testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- walls and the lair ----

TEST(ModelLoading, AWallGetsItsSidePiecesAndTheWallCategory) {
    ModelRig rig(SceneType::Town);
    Building* wall = rig.add(Building::ENERGY_SHIELD, 1, 4, 4, 1, "w");
    ASSERT_TRUE(wall && wall->goXInc && wall->goZInc && wall->bt);
    EXPECT_EQ(wall->bt->Category, TargetType::Wall);
    // The side pieces hang on the building itself and not on goCenter, beside the model.
    EXPECT_EQ(wall->goXInc->transform()->parent(), wall->transform());
    EXPECT_EQ(wall->goZInc->transform()->parent(), wall->transform());
    // The two pieces differ by their turn about y: 180 degrees for the one towards +x and 90 for
    // the one towards +z.
    EXPECT_NEAR(engine::Quaternion::ToEuler(wall->goXInc->transform()->localRotation()).y, 180.0f,
                1e-3f);
    EXPECT_NEAR(engine::Quaternion::ToEuler(wall->goZInc->transform()->localRotation()).y, 90.0f,
                1e-3f);
    // A building of another kind has none.
    Building* mine = rig.add(3, 1, 8, 8, 2, "m");
    EXPECT_FALSE(mine->goXInc);
    EXPECT_FALSE(mine->goZInc);
}

struct LairCase {
    const char* name;
    int model;
    const char* look;
    float scale;
};

// The model number picks the dragon, and the scale differs with it, so a wrong pick shows in both
// the child's name and the size.
const LairCase kLairs[] = {
    {"male", 0, "DragonMale", 0.8f},
    {"female", 1, "DragonFemale", 1.4f},
};

class LairModels : public ::testing::TestWithParam<LairCase> {};

TEST_P(LairModels, LoadTheDragonOfTheModelNumber) {
    const LairCase& c = GetParam();
    ModelRig rig(SceneType::Town);
    Building* lair = rig.add(Building::DRAGON_RIDER, 1, 0, 0, 0, "lair");
    ASSERT_TRUE(lair);
    // A second Init on the same lair, this time with the model number of the case.
    lair->Init(Building::DRAGON_RIDER, 1, "lair", 0.0f, 0.0f, false, c.model, false);
    rig.frame();
    ASSERT_TRUE(lair->goCenter);
    EXPECT_TRUE(lair->goCenter->GetComponent<Dragon>());
    EXPECT_TRUE(lair->goCenter->transform()->Find(c.look));
    expectNear(lair->goCenter->transform()->localScale(), glm::vec3(c.scale), "scale");
    EXPECT_NEAR(engine::Quaternion::ToEuler(lair->goCenter->transform()->localRotation()).y, 180.0f,
                1e-3f);
    const DragonBase* dragon = lair->GetComponent<DragonBase>();
    ASSERT_TRUE(dragon);
    // The lair's own DragonBase must point at the dragon just loaded and at its animator;
    // references left from the first load would fail here.
    EXPECT_EQ(dragon->go_dragon.get(), lair->goCenter.get());
    EXPECT_EQ(dragon->anim.get(), lair->goCenter->GetComponent<Dragon>()->anim.get());
    EXPECT_FALSE(lair->Collectable);
    // These coordinates lie far off the grid, so they cannot be mistaken for a tile the lair once
    // stood on.
    EXPECT_EQ(lair->tilePosOld, glm::vec2(-1000.0f, -1000.0f));
}

INSTANTIATE_TEST_SUITE_P(Cases, LairModels, ::testing::ValuesIn(kLairs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- markers and overlay ----

TEST(ModelLoading, MarkersFitTheFootprint) {
    // The expected numbers follow from size 3: the grid takes the full 3, the area is 0.15
    // smaller, the ruins are 0.3 smaller, and the arrows stand 0.4 beyond the half width of 1.5.
    ModelRig rig(SceneType::Town);
    Building* b = rig.add(3, 1, 4, 4, 3, "m");
    ASSERT_TRUE(b && b->goGrid && b->goArea);
    expectNear(b->goGrid->transform()->localScale(), {3.0f, 1.0f, 3.0f}, "grid");
    expectNear(b->goArea->transform()->localScale(), {2.85f, 1.0f, 2.85f}, "area");
    expectNear(b->goArrowXMinus->transform()->localPosition(), {-1.9f, 0.01f, 0.0f}, "x-");
    expectNear(b->goArrowXPlus->transform()->localPosition(), {1.9f, 0.01f, 0.0f}, "x+");
    expectNear(b->goArrowZMinus->transform()->localPosition(), {0.0f, 0.01f, -1.9f}, "z-");
    expectNear(b->goArrowZPlus->transform()->localPosition(), {0.0f, 0.01f, 1.9f}, "z+");
    // The grid material is chosen by footprint, with the size as part of its name.
    EXPECT_EQ(b->goGrid->GetComponent<engine::Renderer>()->sharedMaterial()->name, "Tile3x3");
    expectNear(b->goRuins->transform()->localScale(), {2.7f, 1.0f, 2.7f}, "ruins");
    EXPECT_FALSE(b->goRuins->activeSelf());
    EXPECT_FALSE(b->goRangeIn->activeSelf());
    EXPECT_FALSE(b->go_buildingSelection->activeSelf());
    EXPECT_FALSE(b->goGrid->activeSelf()) << "landed";
    EXPECT_TRUE(b->goArea->activeSelf());
}

// An ordinary landed building hides its grid but keeps its area marker; for the airship the area
// is hidden too.
TEST(ModelLoading, TheAirshipHidesItsMarkers) {
    ModelRig rig(SceneType::Town);
    Building* ship = rig.add(Building::AIRSHIP, 1, 0, 0, 2, "s");
    ASSERT_TRUE(ship);
    EXPECT_FALSE(ship->goArea->activeSelf());
    EXPECT_FALSE(ship->goArrowRoot->activeSelf());
    EXPECT_FALSE(ship->goGrid->activeSelf());
}

struct OverlayCase {
    const char* name;
    int id;
    int level;
    // Adds the upgrade flag to the record, and is also the expected state of the upgrade arrow.
    bool upgrade;
    glm::vec3 offset;
    const char* levelText;
    // The text is filled in even at level 0; it is the label's object that is hidden.
    bool levelShown;
};

const OverlayCase kOverlays[] = {
    {"a_mine_at_level_2", 3, 2, false, {0.0f, 1.5f, 0.0f}, "Level 2", true},
    {"a_new_building_hides_its_level", 3, 0, true, {0.0f, 1.5f, 0.0f}, "Level 0", false},
    {"the_town_hall_sits_aside", 0, 4, true, {-1.5f, 1.5f, -1.5f}, "Level 4", true},
};

class Overlays : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(Overlays, AreMadeThroughTheOverlayManagerAndFilled) {
    const OverlayCase& c = GetParam();
    ModelRig rig(SceneType::Town);
    std::vector<glm::vec3> offsets;
    // Takes the place of the overlay manager: it builds a badge with the three groups and two
    // texts that the building fills, and hands it back through the last argument. Each call stores
    // its offset, so the length of the list is the number of badges made.
    HookGuard guard(BuildingModelSeams::addInGameUI, [&](Building&, const glm::vec3& offset,
                                                         engine::Ref<UIInfo>& out) {
        offsets.push_back(offset);
        GameObject* badge = GameObject::Create("Badge");
        UIInfo* info = badge->AddComponent<UIInfo>();
        for (auto* group : {&info->groupInfo, &info->groupProgress, &info->groupCollect})
            *group = GameObject::Create("Group", badge->transform())
                         ->AddComponent<engine::CanvasGroup>();
        info->Name = GameObject::Create("Name", badge->transform())->AddComponent<engine::Text>();
        info->Level = GameObject::Create("Level", badge->transform())->AddComponent<engine::Text>();
        out = info;
    });
    Building* b = rig.add(c.id, c.level, 4, 4, 2, "b", c.upgrade ? R"(,"upgradeAvailable":1)" : "");
    ASSERT_TRUE(b && b->uiInfo);
    ASSERT_EQ(offsets.size(), 1u) << "one badge, even when the model loads again";
    expectNear(offsets[0], c.offset, "offset");
    UIInfo& info = *b->uiInfo;
    // The link goes both ways: the building holds the badge and the badge knows its building.
    EXPECT_EQ(info.building.get(), b);
    EXPECT_EQ(info.Name->text(), "B" + std::to_string(c.id));
    EXPECT_EQ(info.Level->text(), c.levelText);
    EXPECT_EQ(info.Level->gameObject()->activeSelf(), c.levelShown);
    EXPECT_FALSE(info.groupInfo->gameObject()->activeSelf());
    EXPECT_FALSE(info.groupProgress->gameObject()->activeSelf());
    EXPECT_FALSE(info.groupCollect->gameObject()->activeSelf());
    EXPECT_EQ(b->go_upgradeArrow->activeSelf(), c.upgrade);
    // Besides the badge offset, the town hall also has its upgrade arrow moved, to x -2 and y 2.
    if (c.id == Building::CAPITOLIUM) {
        EXPECT_FLOAT_EQ(b->go_upgradeArrow->transform()->localPosition().x, -2.0f);
        EXPECT_FLOAT_EQ(b->go_upgradeArrow->transform()->localPosition().y, 2.0f);
    }
    // uiInfo is already set when the model loads again, so the hook must not be called a second
    // time.
    b->Init(c.id, c.level, "b", 0.0f, 0.0f, false, 0, false);
    EXPECT_EQ(offsets.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Overlays, ::testing::ValuesIn(kOverlays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModelLoading, AnOverlayInsideTheBuildingIsTakenAsItIs) {
    ModelRig rig(SceneType::Town);
    int made = 0;
    // This hook counts but leaves the output empty, so the building has no overlay after being
    // added and the next Init has to look for one.
    HookGuard guard(BuildingModelSeams::addInGameUI,
                    [&](Building&, const glm::vec3&, engine::Ref<UIInfo>&) { ++made; });
    Building* b = rig.add(3, 1, 4, 4, 2, "b");
    // The overlay is found through the child names UIBuilding and then UIInfo, so both levels are
    // needed.
    GameObject* holder = GameObject::Create("UIBuilding", b->transform());
    UIInfo* inner = GameObject::Create("UIInfo", holder->transform())->AddComponent<UIInfo>();
    // Adding the building already went through the hook; only calls made by the Init below matter.
    made = 0;
    b->Init(3, 1, "b", 0.0f, 0.0f, false, 0, false);
    EXPECT_EQ(b->uiInfo.get(), inner);
    EXPECT_EQ(made, 0);
}

TEST(ModelLoading, TellsTheTownItMayLoadTheNextBuildingAndStartsFlyingIconsOfProducers) {
    ModelRig rig(SceneType::Town);
    std::vector<std::pair<int, std::string>> icons;
    // Leaves the pay type untouched for ids other than 3, so the store counts as a building that
    // produces nothing.
    HookGuard produce(BuildingModelSeams::resourceByBuildingID, [](int id, PayType& type) {
        if (id == 3)
            type = PayType::GOLD;
    });
    HookGuard fly(BuildingModelSeams::createFlyResources,
                  [&](int id, const std::string& uid) { icons.emplace_back(id, uid); });
    // Cleared first, so that finding it true afterwards proves that adding the building set it.
    SceneTown::b_canLoadNextUserBuilding = false;
    rig.add(3, 1, 4, 4, 2, "mine");
    EXPECT_TRUE(SceneTown::b_canLoadNextUserBuilding);
    rig.add(4, 1, 8, 8, 2, "store");
    // Exactly one entry, with the mine's id and unique id; the store added after it must start no
    // icon.
    EXPECT_EQ(icons, (std::vector<std::pair<int, std::string>>{{3, "mine"}}));
    // The flag is static and outlives this rig, so it is put back for the tests that follow.
    SceneTown::b_canLoadNextUserBuilding = false;
}

// ---- colliders ----

struct ColliderCase {
    const char* name;
    SceneType scene;
    int id;
    int size;
    bool boxOn;
    glm::vec3 boxSize;
    glm::vec3 boxCenter;
    // For the battle trap this equals its attack range of 2.5, so the sphere covers the area in
    // which the trap can be set off.
    float sphere;  // radius of the trigger sphere, < 0 for none
    bool defense;
};

// For size 3 the box is 2.8 wide in town and 2.0 in battle, and its centre is half its height up,
// so it rests on the ground: 0.5 high gives 0.25, and 1.5 gives 0.75. The airship's box in town
// does not follow its footprint. In battle both trap and airship have the box switched off.
const ColliderCase kColliders[] = {
    {"town_building", SceneType::Town, 16, 3, true, {2.8f, 0.5f, 2.8f}, {0, 0.25f, 0}, -1, false},
    {"battle_building",
     SceneType::Battle,
     16,
     3,
     true,
     {2.0f, 1.5f, 2.0f},
     {0, 0.75f, 0},
     -1,
     true},
    {"town_trap", SceneType::Town, 25, 1, true, {1.0f, 0.5f, 1.0f}, {0, 0.25f, 0}, -1, false},
    {"battle_trap", SceneType::Battle, 25, 1, false, {0, 0, 0}, {0, 0, 0}, 2.5f, true},
    {"town_airship", SceneType::Town, 28, 2, true, {1, 1, 2}, {0, 0, 0}, -1, false},
    {"battle_airship", SceneType::Battle, 28, 2, false, {0, 0, 0}, {0, 0, 0}, -1, true},
};

class Colliders : public ::testing::TestWithParam<ColliderCase> {};

// Builds the same kind of building through the path of its scene, opponent record or town record,
// then checks box, sphere, body and the defence switch together.
TEST_P(Colliders, FitTheBuildingInEachScene) {
    const ColliderCase& c = GetParam();
    ModelRig rig(c.scene);
    std::vector<bool> defense;
    HookGuard guard(BuildingModelSeams::enableDefense,
                    [&](GameObject&, bool on) { defense.push_back(on); });
    const auto [x, z] = gridtest::serverPosOf(4, 4, c.size, 40, 40);
    const std::string range = R"(,"attackRange":{"to":2.5,"from":1})";
    Building* b = c.scene == SceneType::Battle
                      ? rig.ground
                            ->KOpponentBuildingAdd(
                                gridtest::opponentRecord(c.id, 1, x, z, c.size, "b", range))
                            .building.get()
                      : rig.add(c.id, 1, 4, 4, c.size, "b", range);
    ASSERT_TRUE(b && b->goCenter);
    // Set by hand, before the frame, to the same 2.5 as the range in the record; the sphere's
    // radius is compared with it later.
    b->f_range = 2.5f;
    rig.frame();
    const BuildingLogic* logic = b->goCenter->GetComponent<BuildingLogic>();
    ASSERT_TRUE(logic && logic->boxColl);
    EXPECT_EQ(logic->getParentBuilding(), b);
    EXPECT_TRUE(logic->boxColl->isTrigger());
    EXPECT_EQ(logic->boxColl->enabled(), c.boxOn);
    // When the box is off, its size and centre have no meaning for the case and are not compared.
    if (c.boxOn) {
        expectNear(logic->boxColl->size(), c.boxSize, "size");
        expectNear(logic->boxColl->center(), c.boxCenter, "center");
    }
    const auto* sphere = b->goCenter->GetComponent<engine::SphereCollider>();
    if (c.sphere < 0.0f) {
        EXPECT_FALSE(sphere);
    } else {
        ASSERT_TRUE(sphere);
        EXPECT_TRUE(sphere->isTrigger());
        EXPECT_FLOAT_EQ(sphere->radius(), c.sphere);
    }
    const auto* body = b->goCenter->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    // Kinematic and without gravity, so physics neither pushes the building nor lets it fall.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    // Compares the whole list, so the switch must be called exactly once: on in battle, off in
    // town.
    EXPECT_EQ(defense, std::vector<bool>{c.defense});
}

INSTANTIATE_TEST_SUITE_P(Cases, Colliders, ::testing::ValuesIn(kColliders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildingLogicPhases, SetLevelShowsOnePhaseAndTheCurrentPhaseIsIt) {
    ModelRig rig(SceneType::Town);
    Building* b = rig.add(3, 0, 4, 4, 2, "b");
    BuildingLogic* logic = b->goCenter->GetComponent<BuildingLogic>();
    ASSERT_EQ(logic->l_Phases.size(), static_cast<std::size_t>(building_templates::kPhases));
    // Levels 0 and 1 both map to the first phase, level 4 to index 3 and level 10 to index 9, the
    // last one.
    for (int level : {0, 1, 4, 10}) {
        logic->setLevel(level);
        const int index = std::max(level - 1, 0);
        EXPECT_EQ(logic->getCurrentPhase(), logic->l_Phases[index].get()) << level;
        EXPECT_EQ(activeNames(b->goCenter->transform()).size(), 1u) << level;
    }
    // Level 11 would be index 10, one past the end; the current phase must then be null and not
    // the last valid one.
    logic->setLevel(11);
    EXPECT_EQ(logic->getCurrentPhase(), nullptr) << "no phase for a level past the model's";
}

// ---- selection ----

class SelectionSound : public ::testing::Test {
  protected:
    // Builds the sound setup from nothing for each test, because the audio manager and the assets
    // instance are static and would carry over.
    void SetUp() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        GameObject* go = GameObject::Create("GameAssets");
        // Kept inactive while the clips are added, so that KGameAssets comes alive with its list
        // already complete.
        go->SetActive(false);
        auto* assets = go->AddComponent<KGameAssets>();
        // Each sound gets a clip named after itself, which is why the tests can count plays by
        // names such as "eS_GOLD_MINE".
        for (auto s : KAudioManager::AllSounds())
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        go->SetActive(true);
        town = GameObject::Create("Town")->AddComponent<SceneTown>();
        town->b_canPlaySounds = true;
        // One step lets the new objects start. The selection is then cleared, so each test begins
        // with no building selected.
        rig.engine.step();
        rig.ground->BuildingLandUnselect();
    }
    void TearDown() override { KAudioManager::resetForTests(); }
    // Counts one-shot plays of a clip since recording began. The number only grows, so the tests
    // compare it with an earlier total.
    std::size_t played(const char* clip) {
        return engine::AudioRecorder::current()->count(engine::AudioEventKind::PlayOneShot, clip);
    }
    // Being a member, the rig is built before SetUp runs, so the engine exists by the time the
    // first object is created.
    ModelRig rig{SceneType::Town};
    SceneTown* town = nullptr;
};

TEST_F(SelectionSound, SelectingPlaysTheSoundOfTheKindOnlyWhenTheTownAllowsIt) {
    // The town adds its buildings with sounds off.
    town->b_canPlaySounds = false;
    Building* mine = rig.add(3, 1, 4, 4, 2, "m");
    Building* wall = rig.add(2, 1, 10, 10, 1, "w");
    Building* camp = rig.add(Building::ARMY_CAMP, 1, 14, 14, 2, "c");
    // Adding the mine with sounds off must be silent, even if it is selected on the way.
    EXPECT_EQ(played("eS_GOLD_MINE"), 0u);
    town->b_canPlaySounds = true;
    mine->Select(true);
    EXPECT_EQ(played("eS_GOLD_MINE"), 1u);
    mine->Select(false);
    EXPECT_EQ(played("eS_GOLD_MINE"), 1u) << "not on deselecting";
    // Counts events of every kind and clip, so a wrong sound for a wall or camp would be noticed
    // as well as the expected one.
    const std::size_t before = engine::AudioRecorder::current()->events().size();
    wall->Select(true);
    camp->Select(true);
    EXPECT_EQ(engine::AudioRecorder::current()->events().size(), before) << "walls, camps";
    town->b_canPlaySounds = false;
    mine->Select(true);
    EXPECT_EQ(played("eS_GOLD_MINE"), 1u);
}

TEST_F(SelectionSound, DraggingAcrossTilesPlaysTheMoveSoundAtMostEvery50ms) {
    Building* mine = rig.add(3, 1, 4, 4, 2, "m");
    // The move sound's first allowed play comes after 9 s of game time.
    while (engine::Time::timeAsDouble() < 9.2)
        rig.engine.step(0.1);
    const glm::vec3 start = rig.ground->TilePosToWorldPos({10, 10}, {2, 2});
    mine->Move(start, true);
    EXPECT_EQ(played("eS_BUILDING_MOVE"), 1u);
    // A new tile, but no game time has passed since the last sound. The building still moves
    // there, which is why the same position after the wait counts as the same tile.
    mine->Move(start + glm::vec3(1, 0, 0), true);
    EXPECT_EQ(played("eS_BUILDING_MOVE"), 1u) << "inside 0.05 s";
    rig.engine.step(0.06);
    mine->Move(start + glm::vec3(1, 0, 0), true);
    EXPECT_EQ(played("eS_BUILDING_MOVE"), 1u) << "same tile";
    // One tile further with 0.06 s gone by: both conditions hold, so the sound plays again.
    mine->Move(start + glm::vec3(2, 0, 0), true);
    EXPECT_EQ(played("eS_BUILDING_MOVE"), 2u);
    rig.engine.step(0.06);
    // Two tiles away and past the pause, so nothing but the false argument can keep this move
    // silent.
    mine->Move(start, false);
    EXPECT_EQ(played("eS_BUILDING_MOVE"), 2u) << "without sound";
}

TEST(Selection, ShowsArrowsRingsAndTheInfoGroup) {
    ModelRig rig(SceneType::Town);
    Building* tower = rig.add(16, 1, 4, 4, 3, "t", R"(,"attackRange":{"to":7,"from":2})");
    ASSERT_TRUE(tower);
    // The ranges are set on the fields directly, so the ring sizes below can be worked out from 7
    // and 2.
    tower->f_range = 7.0f;
    tower->f_nonrange = 2.0f;
    GameObject* badge = GameObject::Create("Badge");
    UIInfo* info = badge->AddComponent<UIInfo>();
    info->groupInfo =
        GameObject::Create("Info", badge->transform())->AddComponent<engine::CanvasGroup>();
    // Starts nearly transparent, so the check for full opacity proves that selecting resets the
    // alpha.
    info->groupInfo->setAlpha(0.2f);
    tower->uiInfo = info;
    // Off centre and raised on purpose: the inner ring must copy x and z from the outer one, while
    // both are brought to height 0.1.
    tower->goRangeOut->transform()->setLocalPosition({0.5f, 3.0f, -0.5f});

    tower->Select(true);
    EXPECT_TRUE(tower->bSelected);
    EXPECT_TRUE(tower->goArrowRoot->activeSelf());
    EXPECT_TRUE(tower->goRangeIn->activeSelf());
    EXPECT_TRUE(tower->goRangeOut->activeSelf());
    expectNear(tower->goRangeIn->transform()->localPosition(), {0.5f, 0.1f, -0.5f}, "inner");
    // A ring is scaled to twice its range, the diameter: 2 gives 4 for the inner ring and 7 gives
    // 14 for the outer.
    expectNear(tower->goRangeIn->transform()->localScale(), {4.0f, 1.0f, 4.0f}, "inner");
    expectNear(tower->goRangeOut->transform()->localScale(), {14.0f, 1.0f, 14.0f}, "outer");
    EXPECT_FLOAT_EQ(tower->goRangeOut->transform()->localPosition().y, 0.1f);
    EXPECT_TRUE(info->groupInfo->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(info->groupInfo->alpha(), 1.0f);

    tower->Select(false);
    EXPECT_FALSE(tower->goArrowRoot->activeSelf());
    EXPECT_FALSE(tower->goRangeOut->activeSelf());
    EXPECT_FALSE(info->groupInfo->gameObject()->activeSelf());

    Building* ship = rig.add(Building::AIRSHIP, 1, 0, 0, 2, "s");
    ship->Select(true);
    EXPECT_FALSE(ship->goArrowRoot->activeSelf()) << "the airship never shows move arrows";
}

// ---- scaffold ----

TEST(Scaffold, ComesInHalfASecondLaterAndGoesOutBackwards) {
    ModelRig rig(SceneType::Town);
    Building* b = rig.add(3, 1, 4, 4, 2, "b");
    // Both animations and the effect belong to the building's stand from the start, and stay
    // inactive until the scaffold is asked for.
    Stand* stand = b->go_Stand->GetComponent<Stand>();
    ASSERT_TRUE(stand && stand->anim1 && stand->anim2 && stand->go_buildEffect);
    EXPECT_FALSE(stand->anim1->gameObject()->activeSelf());
    EXPECT_FALSE(stand->go_buildEffect->activeSelf());

    b->addStand();
    rig.engine.step(0.4);
    EXPECT_FALSE(stand->anim1->gameObject()->activeSelf()) << "before 0.5 s";
    // Now 0.6 s after the request, past the delay of half a second.
    rig.engine.step(0.2);
    EXPECT_TRUE(stand->anim1->gameObject()->activeSelf());
    EXPECT_TRUE(stand->anim2->gameObject()->activeSelf());
    EXPECT_TRUE(stand->go_buildEffect->activeSelf());
    EXPECT_TRUE(stand->anim1->IsPlaying(Stand::kClip1));
    EXPECT_FLOAT_EQ(stand->anim2->state(Stand::kClip2)->speed, 1.0f);

    // Removal plays the clips backwards from their end, so they are allowed to finish first.
    rig.engine.step(1.5);  // the clips ran to their end
    b->removeStand();
    // The effect stops at once, while the scaffold itself stays visible until the backward run is
    // over. isEnd is true for just that stretch.
    EXPECT_FALSE(stand->go_buildEffect->activeSelf());
    EXPECT_TRUE(stand->isEnd);
    EXPECT_FLOAT_EQ(stand->anim1->state(Stand::kClip1)->speed, -1.0f);
    EXPECT_TRUE(stand->anim1->IsPlaying(Stand::kClip1));
    rig.engine.step(0.5);
    EXPECT_TRUE(stand->anim1->gameObject()->activeSelf()) << "still playing backwards";
    // Steps on in quarters of a second to 1.75 s after the removal, by which time the backward
    // clips have reached their beginning.
    for (int i = 0; i < 5; ++i)
        rig.engine.step(0.25);
    EXPECT_FALSE(stand->anim1->gameObject()->activeSelf());
    EXPECT_FALSE(stand->anim2->gameObject()->activeSelf());
    // The flag falls back once the scaffold is hidden, leaving the stand as it was before.
    EXPECT_FALSE(stand->isEnd);
}

// ---- moving parts ----

struct TurretCase {
    int id;
    float speed;
};

// The speed depends on the building's id. At 1000 units a second a single frame would overshoot,
// which puts the stop at the target to the test.
const TurretCase kTurrets[] = {{18, 4.0f}, {19, 2.0f}, {21, 1000.0f}, {22, 10.0f}};

class Turrets : public ::testing::TestWithParam<TurretCase> {};

TEST_P(Turrets, MoveAtTheirKindsSpeedAndNeverBetweenFirstAndLastPoint) {
    const TurretCase& c = GetParam();
    // A fixed seed makes the random targets and times repeat from run to run.
    engine::Random::InitState(17);
    ModelRig rig(SceneType::Town);
    Building* b = rig.add(c.id, 0, 4, 4, 3, "t");
    rig.frame();
    engine::GameObject* phase = b->goCenter->GetComponent<BuildingLogic>()->getCurrentPhase();
    ASSERT_TRUE(phase);
    TargetMovement* turret =
        phase->transform()->Find("Turret")->gameObject()->GetComponent<TargetMovement>();
    ASSERT_TRUE(turret);
    EXPECT_EQ(turret->ID, c.id);
    // With three points, the ban on going straight from one end to the other means that each
    // crossing must pass through the middle one.
    ASSERT_EQ(turret->l_coordTrans.size(), 3u);
    const glm::vec3 first = turret->l_coordTrans.front()->localPosition();
    const glm::vec3 last = turret->l_coordTrans.back()->localPosition();

    // One frame of movement: the speed of the kind, never past the target.
    turret->transform()->setLocalPosition({0.0f, 0.5f, 5.0f});
    // The turret is put at a known place before one frame is measured.
    const glm::vec3 before = turret->transform()->localPosition();
    const float dt = 1.0f / 60.0f;
    rig.engine.step(dt);
    EXPECT_FLOAT_EQ(turret->f_speed, c.speed);
    const float moved = glm::distance(before, turret->transform()->localPosition());
    // At speed 4 a frame of 1/60 s covers about 0.067 units. At 1000 it would cover about 16.7, so
    // the distance to the target is the limit. The target is read after the step because that step
    // may have chosen it.
    EXPECT_NEAR(moved, std::min(c.speed * dt, glm::distance(before, turret->v3_targetToMove)),
                1e-3f);

    // Over a long run every new target differs from the last and is never the other end.
    glm::vec3 target = turret->v3_targetToMove;
    int changes = 0;
    // 7200 steps of 0.05 s make 360 s of game time. With 3 to 6 s for each target that leaves room
    // for far more than the 10 changes asked for.
    for (int i = 0; i < 60 * 120; ++i) {
        rig.engine.step(0.05);
        if (turret->v3_targetToMove != target) {
            ++changes;
            // Checks both directions, each against the target held before the change.
            EXPECT_FALSE(target == first && turret->v3_targetToMove == last);
            EXPECT_FALSE(target == last && turret->v3_targetToMove == first);
            // Read in the same step in which the target changed, so this is the time drawn along
            // with the new target.
            EXPECT_GE(turret->f_time, 3.0f);
            EXPECT_LE(turret->f_time, 6.0f);
            target = turret->v3_targetToMove;
        }
    }
    EXPECT_GT(changes, 10);
    // Despite its name, this flag also stops the movement along the points.
    turret->b_canRotate = false;
    const glm::vec3 held = turret->transform()->localPosition();
    // A target one unit away gives the turret somewhere to go, so standing still can only come
    // from the flag.
    turret->v3_targetToMove = held + glm::vec3(0, 0, 1);
    rig.engine.step(0.1);
    EXPECT_EQ(turret->transform()->localPosition(), held) << "switched off, it stays";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Turrets, ::testing::ValuesIn(kTurrets),
                         [](const auto& info) { return "id_" + std::to_string(info.param.id); });

// ---- harvest label ----

TEST(HarvestLabel, StaysOpaqueForTwoThirdsThenFadesRisesAndGoesBackToItsPool) {
    // The label needs no building or scene, so a bare engine with a camera and a target is enough.
    engine::Engine e;
    GameObject* eye = GameObject::Create("Main Camera");
    // Camera::main finds the camera by this tag, and the label's screen position depends on it.
    eye->setTag("MainCamera");
    eye->transform()->setPosition({0, 20, -20});
    eye->transform()->LookAt(glm::vec3(0.0f));
    eye->AddComponent<engine::Camera>();
    GameObject* target = GameObject::Create("Target");
    auto tmpl = engine::Resources::RegisterTemplate("Prefabs/UI/Collect", [](GameObject& root) {
        root.AddComponent<engine::CanvasGroup>();
        root.AddComponent<UICollect>();
    });
    // The pool starts with one object. Spawning takes it, so a free count of 1 at the end shows
    // that the same label was handed back and not destroyed.
    BEObjectPool::instance()->CreatePool(tmpl, 1);
    GameObject* go = BEObjectPool::Spawn(tmpl);
    UICollect* label = go->GetComponent<UICollect>();
    // Nothing in the template assigns groupRoot, so the label has to find the canvas group on its
    // own object.
    ASSERT_TRUE(label && label->groupRoot);

    struct AlphaCase {
        float age;
        float alpha;
    };
    // Past two thirds the alpha is three times the time left: age 0.8 leaves 0.2 and gives 0.6,
    // age 0.9 gives 0.3, and age 1 gives 0.
    for (const AlphaCase& c :
         {AlphaCase{0.0f, 1.0f}, AlphaCase{0.5f, 1.0f}, AlphaCase{2.0f / 3.0f, 1.0f},
          AlphaCase{0.8f, 0.6f}, AlphaCase{0.9f, 0.3f}, AlphaCase{1.0f, 0.0f}})
        EXPECT_NEAR(label->AlphaAt(c.age), c.alpha, 1e-4f) << c.age;

    label->Init(target->transform(), {0, 1, 0});
    // The label lives in screen space: its x and y are the projection of the target's position
    // plus the offset, and z is held at 0.
    const glm::vec3 screen0 = engine::Camera::main()->WorldToScreenPoint(
        target->transform()->position() + glm::vec3(0, 1, 0));
    EXPECT_NEAR(go->transform()->position().x, screen0.x, 1e-3f);
    EXPECT_NEAR(go->transform()->position().y, screen0.y, 1e-3f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, 0.0f);
    e.step(0.25);
    e.step(0.25);
    // The offset rises by 3 world units a second, so after 0.5 s it is 1 + 1.5 = 2.5. The alpha is
    // still full because 0.5 is below two thirds.
    EXPECT_NEAR(label->vOffset.y, 1.0f + 3.0f * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(label->groupRoot->alpha(), 1.0f);
    // The age is now 0.8 s, inside the fade.
    e.step(0.3);
    EXPECT_NEAR(label->groupRoot->alpha(), label->AlphaAt(0.8f), 1e-3f);
    EXPECT_GT(go->transform()->position().y, screen0.y) << "it rises on screen";
    // This passes 1 s, the end of the label's life, at 1.05 s.
    e.step(0.25);
    EXPECT_FALSE(go->activeSelf()) << "back in its pool after its second";
    EXPECT_EQ(BEObjectPool::instance()->FreeCount(tmpl), 1u);
}

// ---- housed units ----

TEST(HousedUnits, LayOutRowByRowCentredOnTheFootprint) {
    // For size 3, x is the index modulo 3 minus 1, and z is the index divided by 3 minus 1. Index
    // 9 opens a fourth row at z 2, outside the footprint, since the number of rows has no limit.
    ModelRig rig(SceneType::Town);
    Building* camp = rig.add(Building::ARMY_CAMP, 1, 4, 4, 3, "c");
    struct OffsetCase {
        int index;
        glm::vec3 offset;
    };
    for (const OffsetCase& c :
         {OffsetCase{0, {-1, 0, -1}}, OffsetCase{1, {0, 0, -1}}, OffsetCase{2, {1, 0, -1}},
          OffsetCase{3, {-1, 0, 0}}, OffsetCase{8, {1, 0, 1}}, OffsetCase{9, {-1, 0, 2}}})
        expectNear(camp->GetUnitOffset(c.index), c.offset, std::to_string(c.index).c_str());
    // An even size centres on half tiles: the first of the 2x2 places is at -0.5 on both axes.
    Building* two = rig.add(Building::ARMY_CAMP, 1, 10, 10, 2, "c2");
    expectNear(two->GetUnitOffset(0), {-0.5f, 0, -0.5f}, "2x2 first");
    expectNear(two->GetUnitOffset(3), {0.5f, 0, 0.5f}, "2x2 fourth");
}

// Beside each unit: the type the seam reports and where it was told to keep position.
class HousedRecord : public engine::Component {
  public:
    int type = 0;
    int space = 0;
    std::vector<glm::vec3> kept;
};

// Returns null when the unit has no record, and the hooks use the result unchecked, so the record
// must be attached before the unit joins a building.
HousedRecord* rec(const BEUnit* u) {
    return u->GetComponent<HousedRecord>();
}

TEST(HousedUnits, KeepTheirPlacesInOrderAndSumTheirHousingSpace) {
    ModelRig rig(SceneType::Town);
    // Instead of walking, the unit notes the place it was sent to.
    HookGuard keep(UnitSeams::keepPosition,
                   [](BEUnit& u, const glm::vec3& offset) { rec(&u)->kept.push_back(offset); });
    HookGuard type(UnitSeams::unitType, [](const BEUnit& u, int& id, int& space) {
        id = rec(&u)->type;
        space = rec(&u)->space;
    });
    Building* camp = rig.add(Building::ARMY_CAMP, 1, 4, 4, 2, "c");
    // Makes a unit of type t that takes up s housing spaces.
    auto unit = [](int t, int s) {
        GameObject* go = GameObject::Create("Unit");
        BEUnit* u = go->AddComponent<BEUnit>();
        go->AddComponent<HousedRecord>();
        rec(u)->type = t;
        rec(u)->space = s;
        return u;
    };
    BEUnit* a = unit(5, 1);
    BEUnit* b = unit(2, 5);
    BEUnit* c = unit(5, 1);
    for (BEUnit* u : {a, b, c})
        camp->UnitAdd(u);
    // Places are numbered by order of arrival across types: b is the only unit of its type, yet it
    // gets place 1 because a came first.
    EXPECT_EQ(rec(a)->kept, std::vector<glm::vec3>{camp->GetUnitOffset(0)});
    EXPECT_EQ(rec(b)->kept, std::vector<glm::vec3>{camp->GetUnitOffset(1)});
    EXPECT_EQ(rec(c)->kept, std::vector<glm::vec3>{camp->GetUnitOffset(2)});
    // Units are stored in one list for each type, so a and c share a list while b has its own.
    EXPECT_EQ(camp->Units[5].size(), 2u);
    EXPECT_EQ(camp->Units[2].size(), 1u);
    // 1 + 5 + 1, the sum of the spaces and not the number of units.
    EXPECT_EQ(camp->GetUnitHousingSpaceTotal(), 7);

    // Landing again: a building of type 8 tells its units their places again, numbered over
    // its lists in type order; another kind does not.
    camp->Land(false, false);
    camp->Land(true, false);
    // Still just the place from when it was added: lifting and landing the camp told the unit
    // nothing new.
    EXPECT_EQ(rec(a)->kept.size(), 1u);
    Building* store = rig.add(8, 1, 10, 10, 2, "s");
    // Added in the reverse of type order on purpose: d of type 9 first gets place 0, and e of type
    // 1 gets place 1.
    BEUnit* d = unit(9, 1);
    BEUnit* e = unit(1, 1);
    store->UnitAdd(d);
    store->UnitAdd(e);
    store->Land(false, false);
    store->Land(true, false);
    // On landing the numbering runs through the types upwards, so e moves to place 0 and d to
    // place 1. Two entries each also show that a lift and a landing together tell a unit its place
    // once.
    EXPECT_EQ(rec(e)->kept,
              (std::vector<glm::vec3>{store->GetUnitOffset(1), store->GetUnitOffset(0)}));
    EXPECT_EQ(rec(d)->kept,
              (std::vector<glm::vec3>{store->GetUnitOffset(0), store->GetUnitOffset(1)}));

    // Destroyed without telling the camp, so the total has to skip dead entries in its lists: 7
    // minus the 5 of b leaves 2.
    engine::Object::Destroy(b);
    EXPECT_EQ(camp->GetUnitHousingSpaceTotal(), 2) << "a unit gone counts no more";
}

}  // namespace
