// The fire control of an attacking unit: the damage per shot by unit type, the shooting
// routine (one shot per interval, a second Fire only changing the target, a lost target or a
// frozen battle ending it), the attack sounds and the animation states.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/time.h"
#include "tests/game/battle_fire_support.h"

namespace {

using firetest::FireRig;
using firetest::runFor;
using U = KUnitBase;

// Drives KUnitBase through a FireRig: units of chosen types are built, the rig's engine is moved
// on by a set time, and what left the gun is read from rig.shots. Fire sends the first shot inside
// the call and leaves a routine running, so shots are counted both right after a call and after
// time has run. The engine is stepped once after a shooting unit is created, because the gun fills
// its pool during that step. The sound tests read an audio recorder instead of the shots, and the
// damage table needs no stepping.
TEST(UnitDamageTable, DamagePerShotFollowsTheUnitType) {
    struct Case {
        U::eUnitType type;
        float expected;
    };
    // Shot interval 1.5 s, damage per second 10; a unit with no listed type keeps its 7.
    const std::vector<Case> cases = {
        {U::eUT_ARCHER, 10.0f},       {U::eUT_WARRIOR, 10.0f},
        {U::eUT_WIZZARD, 10.0f},      {U::eUT_HEALER, -10.0f},
        {U::eUT_HEAVY_BANDIT, 15.0f}, {U::eUT_ROCKET, 15.0f},
        {U::eUT_ELEPHANT, 15.0f},     {U::eUT_BOMBER, 15.0f},
        {U::eUT_CENTAUR, 15.0f},      {U::eUT_MINI_DRAGON, 15.0f},
        {U::eUT_NONE, 7.0f},          {static_cast<U::eUnitType>(42), 7.0f},
    };
    FireRig rig;
    for (const Case& c : cases) {
        KUnitBase* unit = rig.unit(c.type, U::eAT_NONE, {0, 0, 0});
        unit->f_shootDelay = 1.5f;
        // The 7 is a marker that shows whether calculateDamage wrote the field. The heavy types
        // turn 10 per second into 10 * 1.5 = 15 per shot, the archer, warrior and wizard take the
        // 10 as it is, and the healer gets it negated, so that its shot adds health.
        unit->f_damage = 7.0f;
        unit->calculateDamage(10.0f);
        EXPECT_FLOAT_EQ(unit->f_damage, c.expected) << "unit type " << c.type;
    }
}

// The two targets stand on opposite sides of the bandit, so a recorded shot tells by its target
// which Fire call it belongs to.
class FireControl : public ::testing::Test {
  protected:
    void SetUp() override {
        bandit = rig.unit(U::eUT_HEAVY_BANDIT, U::eAT_SINGLE, {0, 0, 0}, "Bandit");
        bandit->f_damage = 4.0f;
        first = rig.building({10, 0, 0}, 2.0f, "First");
        second = rig.building({-10, 0, 0}, 2.0f, "Second");
        // This step fills the bandit's pool; a Fire before it would find no projectile to send.
        rig.engine.step();
    }
    FireRig rig;
    KUnitBase* bandit = nullptr;
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

TEST_F(FireControl, OneShotPerIntervalAndASecondFireOnlyChangesTheTarget) {
    bandit->Fire(first, false);
    ASSERT_EQ(rig.shots.size(), 1u) << "the first shot leaves at once";
    EXPECT_EQ(rig.shots[0].shot.target, first->transform());
    EXPECT_FLOAT_EQ(rig.shots[0].shot.damage, 4.0f);
    EXPECT_EQ(rig.shots[0].shot.shooter, bandit->transform());
    EXPECT_TRUE(bandit->isFiring);

    // The times add up from the first shot: 0.5 + 0.45 = 0.95 s is still inside the first
    // interval, 1.05 s is just past it, and 2.05 s is just past the second.
    runFor(rig.engine, 0.5);
    bandit->Fire(second, false);
    EXPECT_EQ(rig.shots.size(), 1u) << "a running routine is not restarted";
    // Had the second Fire restarted the routine, a shot would have left at 0.5 s, or the next one
    // would have come only at about 1.5 s.
    runFor(rig.engine, 0.45);
    EXPECT_EQ(rig.shots.size(), 1u);
    runFor(rig.engine, 0.1);
    ASSERT_EQ(rig.shots.size(), 2u) << "the interval ran on from the first shot";
    EXPECT_EQ(rig.shots[1].shot.target, second->transform());
    runFor(rig.engine, 1.0);
    EXPECT_EQ(rig.shots.size(), 3u);
}

// The one shot counted at the end is the one Fire sent before Stop; three more seconds cover
// several intervals in which nothing may follow.
TEST_F(FireControl, StopEndsTheRoutineAndForgetsTheTarget) {
    bandit->Fire(first, false);
    bandit->Stop();
    EXPECT_FALSE(bandit->isFiring);
    EXPECT_FALSE(bandit->c_shoot.running());
    EXPECT_FALSE(bandit->go_targetUnit);
    runFor(rig.engine, 3.0);
    EXPECT_EQ(rig.shots.size(), 1u);
}

TEST_F(FireControl, ALostTargetStopsTheFireControlBeforeAnythingIsFired) {
    bandit->Fire(first, false);
    engine::Object::Destroy(first);
    // Two further passes fall into these 2.5 s. The first one finds the target gone and clears the
    // firing state by itself, without a call to Stop.
    runFor(rig.engine, 2.5);
    EXPECT_EQ(rig.shots.size(), 1u);
    EXPECT_FALSE(bandit->isFiring);
    EXPECT_FALSE(bandit->c_shoot.running());
    // The count rises inside this call, which shows that the ended routine left nothing behind
    // that would hold back a new one.
    bandit->Fire(second, false);
    EXPECT_EQ(rig.shots.size(), 2u) << "a new target starts a new routine";
}

TEST_F(FireControl, AFrozenBattleRefusesFiring) {
    bandit->stopAttacking = true;
    bandit->Fire(first, false);
    EXPECT_FALSE(bandit->isFiring);
    // The refusal comes before the target is stored, so no target is left waiting for the battle
    // to resume.
    EXPECT_FALSE(bandit->go_targetUnit);
    runFor(rig.engine, 2.0);
    EXPECT_TRUE(rig.shots.empty());
}

TEST_F(FireControl, ABattleFrozenWhileFiringEndsTheRoutineAtTheNextPass) {
    bandit->Fire(first, false);
    bandit->stopAttacking = true;
    bandit->Stop();
    runFor(rig.engine, 3.0);
    EXPECT_EQ(rig.shots.size(), 1u);
}

TEST(FireAnimation, ClipsAndSpeedsFollowTheStateAndTheUnitType) {
    struct Case {
        U::eUnitType type;
        bool attackMove;
        const char* clip;
        float speed;
        U::eAnimState state;
    };
    const std::vector<Case> cases = {
        {U::eUT_HEAVY_BANDIT, true, "walk", 2.0f, U::eAS_ATTACK_MOVE},
        {U::eUT_HEAVY_BANDIT, false, "swing", 2.0f, U::eAS_ATTACK},
        {U::eUT_ARCHER, false, "swing", 2.0f, U::eAS_ATTACK},
        {U::eUT_WARRIOR, false, "swing", 0.8f, U::eAS_ATTACK},
        {U::eUT_BOMBER, false, "swing", 0.8f, U::eAS_ATTACK},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no clip, speed or shot carries over from the type before.
        FireRig rig;
        engine::GameObject* go = rig.unitObject(c.type, U::eAT_SINGLE, {0, 0, 0});
        auto* anim = go->AddComponent<engine::Animation>();
        auto* unit = go->GetComponent<KUnitBase>();
        unit->anim = anim;
        unit->aniIdle = engine::AnimationClipPtr(new engine::AnimationClip("idle", 1.0f));
        unit->aniMove = engine::AnimationClipPtr(new engine::AnimationClip("walk", 1.0f));
        unit->aniAttack = engine::AnimationClipPtr(new engine::AnimationClip("swing", 1.0f));
        // Each clip is registered under its own name, the key by which IsPlaying and state() look
        // it up below. The 0.8 differs from both 1.0 and 2.0, so a speed that was changed can be
        // told from one that was kept.
        for (const auto& clip : {unit->aniIdle, unit->aniMove, unit->aniAttack}) {
            anim->AddClip(clip, clip->name);
            anim->state(clip->name)->speed = 0.8f;
        }
        engine::GameObject* target = rig.building({5, 0, 0});
        rig.engine.step();
        unit->Fire(target, c.attackMove);
        EXPECT_EQ(unit->eas_AnimState, c.state) << c.type;
        EXPECT_TRUE(anim->IsPlaying(c.clip)) << c.type << " plays " << c.clip;
        EXPECT_FLOAT_EQ(anim->state(c.clip)->speed, c.speed) << c.type;
    }
    // A unit without a player or a clip only records the state.
    FireRig rig;
    KUnitBase* bare = rig.unit(U::eUT_ARCHER, U::eAT_SINGLE, {0, 0, 0});
    bare->SetState(U::eAS_IDLE);
    EXPECT_EQ(bare->eas_AnimState, U::eAS_IDLE);
}

class FireSound : public ::testing::Test {
  protected:
    void SetUp() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        engine::GameObject* go = engine::GameObject::Create("GameAssets");
        // The clip list is filled while the object is inactive, so whatever runs on activation
        // finds a clip for every sound.
        go->SetActive(false);
        auto* assets = go->AddComponent<KGameAssets>();
        for (auto s : KAudioManager::AllSounds())
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        go->SetActive(true);
        // Past the start stamps of the rate-limited attack sounds.
        runFor(rig.engine, 10.0);
    }
    // Runs before the rig member is destroyed, so the static audio state is dropped while the
    // engine still exists.
    void TearDown() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
    }
    FireRig rig;
};

TEST_F(FireSound, EachShotPlaysTheAttackSoundOfTheUnitType) {
    struct Case {
        U::eUnitType type;
        std::optional<std::string> sound;
    };
    const std::vector<Case> cases = {
        {U::eUT_ARCHER, "es_MONSTER_ATTACK_1"},
        {U::eUT_HEAVY_BANDIT, "es_MONSTER_ATTACK_2"},
        {U::eUT_ROCKET, "es_MONSTER_ATTACK_3"},
        {U::eUT_WARRIOR, "es_MONSTER_ATTACK_4"},
        {U::eUT_ELEPHANT, "es_MONSTER_ATTACK_5"},
        {U::eUT_CENTAUR, "es_MONSTER_ATTACK_8"},
        {U::eUT_WIZZARD, "es_MONSTER_ATTACK_9"},
        {U::eUT_HEALER, std::nullopt},
        {U::eUT_BOMBER, std::nullopt},
        {U::eUT_MINI_DRAGON, std::nullopt},
    };
    engine::GameObject* target = rig.building({5, 0, 0});
    for (const Case& c : cases) {
        KUnitBase* unit = rig.unit(c.type, U::eAT_NONE, {0, 0, 0});
        // The attack sounds keep a short interval between plays.
        runFor(rig.engine, 0.25);
        // Cleared after the wait, so the recorder holds just what this one Fire call plays.
        engine::AudioRecorder::current()->clear();
        unit->Fire(target, false);
        const std::vector<std::string> played = engine::AudioRecorder::current()->played();
        // The healer, the bomber and the mini dragon shoot in silence, so for them an empty
        // recorder is the expected result.
        if (c.sound)
            EXPECT_EQ(played, std::vector<std::string>{*c.sound}) << c.type;
        else
            EXPECT_TRUE(played.empty()) << c.type;
        // Without this the unit would go on shooting through the later cases, and its sounds could
        // use up their rate limit.
        unit->Stop();
    }
}

}  // namespace
