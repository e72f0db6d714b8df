// The dragons: Creature phases and clips, the town dragon's idle wait and flight (one idle
// wait however often the gender is set), and the battle dragon's model, flight and badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/dragon/creature.h"
#include "base/dragon/dragon_base.h"
#include "base/dragon/dragon_base_battle.h"
#include "client/player/kplayer_data.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "tests/game/model_rig.h"

namespace {

using engine::GameObject;
using modeltest::ModelRig;
namespace bt = building_templates;

// ---- Creature ----

TEST(CreatureModel, NamesItsPhasesByChildIndexAndPlaysTheClipOfItsState) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Creature");
    // The object stays inactive until the children, clips and fields are in place, because the
    // creature collects its phases when it wakes.
    go->SetActive(false);
    for (const char* name : {"body", "lvlA", "wings", "lvlB", "lvlC"})
        GameObject::Create(name, go->transform());
    Creature* creature = go->AddComponent<Creature>();
    auto* anim = go->AddComponent<engine::Animation>();
    for (const char* clip : {"idle", "move", "attack"})
        anim->AddClip(std::make_shared<engine::AnimationClip>(clip, 1.0f, engine::WrapMode::Loop),
                      clip);
    creature->anim = anim;
    creature->aniIdle = anim->GetClip("idle");
    creature->aniMove = anim->GetClip("move");
    creature->aniAttack = anim->GetClip("attack");
    go->SetActive(true);

    std::vector<std::string> names;
    for (const auto& phase : creature->l_Phases)
        names.push_back(phase->name());
    // Each phase is renamed after its index among all children, not among the phases. Here "lvlA",
    // "lvlB" and "lvlC" sit at 1, 3 and 4, so there is no "lvl2".
    EXPECT_EQ(names, (std::vector<std::string>{"lvl1", "lvl3", "lvl4"}));

    struct StateCase {
        Creature::eAnimState state;
        const char* clip;
    };
    // Idle has to come last, because the eAS_NONE check after the loop expects the clip of the
    // last state to go on playing.
    for (const StateCase& c :
         {StateCase{Creature::eAS_MOVE, "move"}, StateCase{Creature::eAS_ATTACK, "attack"},
          StateCase{Creature::eAS_IDLE, "idle"}}) {
        creature->SetState(c.state);
        EXPECT_EQ(creature->ea_currentState, c.state);
        EXPECT_TRUE(anim->IsPlaying(c.clip)) << c.clip;
    }
    creature->SetState(Creature::eAS_NONE);
    EXPECT_TRUE(anim->IsPlaying("idle")) << "no clip for no state";

    // Levels count from 1 through the phase list and ignore the renamed objects: level 2 shows
    // l_Phases[1], the one called "lvl3". Level 0 falls back to the first phase.
    creature->setLevel(2);
    EXPECT_TRUE(creature->l_Phases[1]->activeSelf());
    EXPECT_FALSE(creature->l_Phases[0]->activeSelf());
    EXPECT_FALSE(creature->l_Phases[2]->activeSelf());
    creature->setLevel(0);
    EXPECT_TRUE(creature->l_Phases[0]->activeSelf());
    EXPECT_FALSE(creature->l_Phases[1]->activeSelf());
}

// ---- town dragon ----

class TownDragon : public ::testing::Test {
  protected:
    void SetUp() override {
        // The target object is made before the lair, so that it exists by the time the dragon
        // component needs it; the last assertion requires that target to be set.
        engine::GameObject::Create("DragonTarget");
        lair = rig.add(29, 1, 0, 0, 0, "lair");
        ASSERT_TRUE(lair);
        dragon = lair->GetComponent<DragonBase>();
        ASSERT_TRUE(dragon && dragon->go_dragon && dragon->target);
    }
    // The current dragon is static and outlives the test, so it is put back to -1, the value for
    // no dragon.
    void TearDown() override { KPlayerData::currentDragon = -1; }
    bool playing(const char* clip) const { return dragon->anim && dragon->anim->IsPlaying(clip); }

    ModelRig rig{SceneType::Town};
    Building* lair = nullptr;
    DragonBase* dragon = nullptr;
};

TEST_F(TownDragon, SettingTheGenderAgainKeepsOneIdleWait) {
    // Find a seed where an earlier idle wait would end before the last one: with one wait per
    // call the dragon would set off too early.
    std::vector<float> periods;
    // The seed must give a last wait that is more than 1 s longer than the shortest earlier one
    // and still below 9 s. Waits of 2, 6, 5 and 7.5 would do, since 2 + 1 < 7.5. A leftover wait
    // would then end well inside the stretch where the dragon has to stay put.
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        periods.clear();
        for (int i = 0; i < 4; ++i) {
            dragon->setGender((i + 1) % 2);  // ends with the model's own, male
            periods.push_back(dragon->IdlePeriod);
        }
        if (*std::min_element(periods.begin(), periods.end() - 1) + 1.0f < periods.back() &&
            periods.back() < 9.0f)
            break;
    }
    EXPECT_EQ(dragon->dragonGender, DragonBase::eDG_MALE);
    EXPECT_EQ(KPlayerData::currentDragon.load(), 0);
    EXPECT_TRUE(playing(bt::kMaleIdle));
    const float last = periods.back();
    // No frame has run since the last setGender call, so the measured time starts together with
    // the last idle wait.
    const double start = engine::Time::timeAsDouble();
    // The checks stop 0.1 s before the end of the wait and resume 0.1 s after it. That leaves room
    // for steps of 0.05 s, which seldom land exactly on the end.
    while (engine::Time::timeAsDouble() - start < last - 0.1) {
        rig.engine.step(0.05);
        ASSERT_FALSE(dragon->b_canMove) << "set off at " << engine::Time::timeAsDouble() - start;
    }
    while (engine::Time::timeAsDouble() - start < last + 0.1)
        rig.engine.step(0.05);
    EXPECT_TRUE(dragon->b_canMove);
    EXPECT_TRUE(playing(bt::kMaleMove));
}

TEST_F(TownDragon, FliesToARandomPointAroundTheBaseAndIdlesThere) {
    engine::Random::InitState(3);
    dragon->setGender(0);
    EXPECT_TRUE(playing(bt::kMaleIdle));
    EXPECT_GE(dragon->IdlePeriod, 0.0f);
    EXPECT_LE(dragon->IdlePeriod, 10.0f);
    for (int flights = 0; flights < 3; ++flights) {
        int frames = 0;
        // Eleven seconds of frames are enough, because an idle wait lasts 10 s at most.
        while (!dragon->b_canMove && frames++ < 60 * 11)
            rig.engine.step();
        ASSERT_TRUE(dragon->b_canMove);
        const glm::vec3 goal = dragon->target->position();
        EXPECT_FLOAT_EQ(goal.y, 10.0f);
        // Each axis has two bands with a gap between them, so the goal lies off to the sides of
        // the base on both axes. A value such as x = 0 would fail.
        EXPECT_TRUE((goal.x >= 18 && goal.x <= 35) || (goal.x >= -26 && goal.x <= -18)) << goal.x;
        EXPECT_TRUE((goal.z >= 18 && goal.z <= 35) || (goal.z >= -22 && goal.z <= -12)) << goal.z;
        EXPECT_TRUE(playing(bt::kMaleMove));
        glm::vec3 previous = dragon->posByPath;
        frames = 0;
        while (dragon->b_canMove && frames++ < 60 * 60) {
            rig.engine.step();
            // The flight speed is 5 units per second, so one frame at 60 per second may cover at
            // most about 0.083 units.
            EXPECT_LE(glm::distance(previous, dragon->posByPath), 5.0f / 60.0f + 1e-3f);
            previous = dragon->posByPath;
        }
        ASSERT_FALSE(dragon->b_canMove);
        EXPECT_NEAR(glm::distance(dragon->go_dragon->transform()->position(), goal), 0.0f, 1e-3f);
        EXPECT_TRUE(playing(bt::kMaleIdle));
    }
}

TEST_F(TownDragon, AnIdlePeriodOfZeroMovesOnAtOnce) {
    dragon->setGender(0);
    // A seed whose next draw gives an idle period of (almost) zero.
    std::uint64_t seed = 1;
    // The probe makes the same draw as the idle period, and about one seed in 2000 gives a value
    // below 0.005. This works only while setIdle draws its period first, which the assertion on
    // IdlePeriod guards.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0.0f, 10.0f) < 0.005f)
            break;
    }
    // The probe used up the draw it was looking for, so the generator is seeded again to let
    // setIdle receive that same value.
    engine::Random::InitState(seed);
    dragon->setIdle();
    ASSERT_LT(dragon->IdlePeriod, 0.005f);
    // A default frame lasts about 0.017 s, longer than the whole wait, so a single step has to end
    // it.
    rig.engine.step();
    EXPECT_TRUE(dragon->b_canMove) << "the next frame";
}

// ---- battle dragon ----

struct BattleDragon {
    BattleDragon() {
        RegisterBuildingTemplates();
        GameObject* go = GameObject::Create("DragonBattle");
        // The dragon needs both models and its target when it wakes, so the object is activated
        // only after they are assigned.
        go->SetActive(false);
        male = engine::Object::Instantiate(
            engine::Resources::LoadTemplate("Prefabs/Character/Dragon/Dragon_Male"),
            go->transform());
        female = engine::Object::Instantiate(
            engine::Resources::LoadTemplate("Prefabs/Character/Dragon/Dragon_Female"),
            go->transform());
        dragon = go->AddComponent<DragonBaseBattle>();
        dragon->go_MaleDragon = male;
        dragon->go_FemaleDragon = female;
        dragon->target = GameObject::Create("Target")->transform();
        go->SetActive(true);
    }
    // Being a member, the engine is constructed before the constructor body creates any object.
    engine::Engine engine;
    GameObject* male = nullptr;
    GameObject* female = nullptr;
    DragonBaseBattle* dragon = nullptr;
};

struct GenderCase {
    int gender;
    float scale;
    const char* idle;
};

TEST(BattleDragonModel, ShowsTheChosenGenderAtItsScaleAndIdles) {
    for (const GenderCase& c :
         {GenderCase{0, 0.8f, bt::kMaleIdle}, GenderCase{1, 1.4f, bt::kFemaleIdle}}) {
        // The gender is chosen before the rig is built, because the dragon picks its model from
        // this value when it starts.
        KPlayerData::currentDragon = c.gender;
        BattleDragon rig;
        rig.engine.step();
        DragonBaseBattle& d = *rig.dragon;
        EXPECT_EQ(d.dragonGender, c.gender);
        GameObject* used = c.gender == 0 ? rig.male : rig.female;
        GameObject* other = c.gender == 0 ? rig.female : rig.male;
        EXPECT_EQ(d.go_dragon.get(), used);
        EXPECT_FALSE(other->activeSelf());
        EXPECT_FLOAT_EQ(used->transform()->localScale().x, c.scale);
        EXPECT_EQ(d.ea_currentState, Creature::eAS_IDLE);
        EXPECT_TRUE(d.anim && d.anim->IsPlaying(c.idle));
        // A gender of -1 selects no model and hides both, including the one in use.
        d.setDragon(-1);
        EXPECT_FALSE(rig.male->activeSelf());
        EXPECT_FALSE(rig.female->activeSelf());
    }
    KPlayerData::currentDragon = -1;
}

TEST(BattleDragonFlight, MovesAttackingOrNotAndIdlesOnArrival) {
    KPlayerData::currentDragon = 0;
    BattleDragon rig;
    rig.engine.step();
    DragonBaseBattle& d = *rig.dragon;
    for (const bool attack : {true, false}) {
        // The offset (3, 0, 4) is 5 units long, which gives the expected flight of about 60
        // frames. Both rounds start from wherever the dragon is, so the second does not depend on
        // the first one's destination.
        const glm::vec3 dest = d.go_dragon->transform()->position() + glm::vec3(3, 0, 4);
        d.MoveTo(dest, attack);
        EXPECT_TRUE(d.b_canMove);
        EXPECT_EQ(d.ea_currentState, attack ? Creature::eAS_ATTACK : Creature::eAS_MOVE);
        int frames = 0;
        while (d.b_canMove && frames++ < 600)
            rig.engine.step();
        // 5 units at 5 units per second: about a second.
        EXPECT_NEAR(frames, 60, 2);
        EXPECT_EQ(d.ea_currentState, Creature::eAS_IDLE);
        EXPECT_NEAR(glm::distance(d.go_dragon->transform()->position(), dest), 0.0f, 1e-3f);
    }
    // The point lies straight along negative z, so a dragon that has turned to face it has a
    // forward z of -1.
    d.AttackTo(d.go_dragon->transform()->position() + glm::vec3(0, 0, -5));
    EXPECT_NEAR(d.go_dragon->transform()->forward().z, -1.0f, 1e-3f);
    d.MoveTo(d.go_dragon->transform()->position() + glm::vec3(10, 0, 0), false);
    // Going idle in the middle of a flight has to cancel it and leave an idle period within the
    // usual range.
    d.setIdle();
    EXPECT_FALSE(d.b_canMove);
    EXPECT_GE(d.IdlePeriod, 0.0f);
    EXPECT_LE(d.IdlePeriod, 10.0f);
    d.Init(29, 3, "u-29", 1);
    EXPECT_EQ(d.i_ID, 29);
    EXPECT_EQ(d.i_Level, 3);
    EXPECT_EQ(d.s_UniqueID, "u-29");
    EXPECT_EQ(d.i_currentModel, 1);
    KPlayerData::currentDragon = -1;
}

TEST(BattleDragonBadge, CountsTheUpgradeDownAndShowsItsProgress) {
    KPlayerData::currentDragon = 1;
    BattleDragon rig;
    GameObject* badge = GameObject::Create("Badge");
    UIInfo* info = badge->AddComponent<UIInfo>();
    info->groupProgress =
        GameObject::Create("Progress", badge->transform())->AddComponent<engine::CanvasGroup>();
    info->TimeLeft = GameObject::Create("Time", badge->transform())->AddComponent<engine::Text>();
    info->Progress =
        GameObject::Create("Slider", badge->transform())->AddComponent<engine::Slider>();
    DragonBaseBattle& d = *rig.dragon;
    d.uiInfo = info;
    rig.engine.step();
    EXPECT_FALSE(info->groupProgress->gameObject()->activeSelf()) << "no upgrade";

    d.InUpgrade = true;
    d.UpgradeTimeTotal = 100.0f;
    d.UpgradeTimeLeft = 90.5f;
    rig.engine.step(0.25);
    // One step of 0.25 s takes 90.5 down to 90.25. The text rounds up to whole seconds, so 91 s
    // reads "1M 31S". The slider shows the finished share, (100 - 90.25) / 100 = 0.0975.
    EXPECT_FLOAT_EQ(d.UpgradeTimeLeft, 90.25f);
    EXPECT_EQ(info->TimeLeft->text(), "1M 31S");
    EXPECT_NEAR(info->Progress->value(), 0.0975f, 1e-4f);
    EXPECT_TRUE(info->groupProgress->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(info->groupProgress->alpha(), 1.0f);

    // The step is longer than the time left, 0.25 against 0.1, so the countdown has to stop at
    // zero and not go to -0.15.
    d.UpgradeTimeLeft = 0.1f;
    rig.engine.step(0.25);
    EXPECT_FLOAT_EQ(d.UpgradeTimeLeft, 0.0f) << "not below zero";
    EXPECT_EQ(info->TimeLeft->text(), "0S");

    // With a total of zero there is no share to work out, so only the text is checked: 5 - 0.25 =
    // 4.75 rounds up to "5S".
    d.UpgradeTimeTotal = 0.0f;
    d.UpgradeTimeLeft = 5.0f;
    rig.engine.step(0.25);
    EXPECT_EQ(info->TimeLeft->text(), "5S") << "a job without a total still counts down";
    KPlayerData::currentDragon = -1;
}

}  // namespace
