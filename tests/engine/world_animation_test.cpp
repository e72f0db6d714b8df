/*
 * Checks that clip playback and animator state follow engine time. The clip tests share a fixture
 * holding an engine and one component with two clips, and they move time either with Advance on
 * the component alone or by stepping the whole engine. Each test starts a clip, moves time, then
 * compares the state's time and whether it still plays. The animator test builds its own engine
 * and checks parameters before time.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

struct AnimFixture : ::testing::Test {
    Engine engine;
    // Members are initialised in declaration order, so the Engine already exists when this
    // initialiser creates the object. Keep engine above anim.
    Animation* anim = GameObject::Create("Clouds")->AddComponent<Animation>();
    void SetUp() override {
        anim->AddClip(std::make_shared<AnimationClip>("open", 1.0f));
        anim->AddClip(std::make_shared<AnimationClip>("spin", 0.5f, WrapMode::Loop));
    }
};

TEST_F(AnimFixture, BackwardsFromTheEndPlaysUntilTheStart) {
    AnimationState* s = (*anim)["open"];
    ASSERT_NE(s, nullptr);
    s->speed = -1.0f;
    // With a negative speed the clip runs towards 0, so it has to begin at its length: 1.0 - 0.6 =
    // 0.4, then 0.01 after 0.39 more, and the last 0.02 crosses the start and stops it.
    s->time = s->length;
    ASSERT_TRUE(anim->Play("open"));
    anim->Advance(0.6f);
    EXPECT_TRUE(anim->IsPlaying("open"));
    EXPECT_NEAR(s->time, 0.4f, 1e-5);
    anim->Advance(0.39f);
    EXPECT_TRUE(anim->IsPlaying("open")) << "still playing just before the start";
    anim->Advance(0.02f);
    EXPECT_FALSE(anim->IsPlaying("open"));
    EXPECT_FALSE(anim->isPlaying());
    // Played again backwards, it starts from the end once more.
    anim->Play("open");
    EXPECT_FLOAT_EQ(s->time, 1.0f);
}

TEST_F(AnimFixture, ForwardOnceStopsAtTheEndAndRestartsOnPlay) {
    anim->Play("open");
    // Steps are 1/60 s, so 59 of them reach about 0.983 of the 1.0 s clip. The two further steps
    // below reach about 1.017, which keeps the check clear of rounding at exactly 60.
    for (int i = 0; i < 59; ++i)
        engine.step();
    EXPECT_TRUE(anim->IsPlaying("open"));
    engine.step();
    engine.step();
    EXPECT_FALSE(anim->IsPlaying("open"));
    anim->Play("open");
    EXPECT_FLOAT_EQ((*anim)["open"]->time, 0.0f);
    // Play stops the other clips; a looping clip wraps and keeps playing.
    anim->Play("spin");
    EXPECT_FALSE(anim->IsPlaying("open"));
    // The looping clip is 0.5 s long, so 1.2 s is two full loops plus 0.2.
    anim->Advance(1.2f);
    EXPECT_TRUE(anim->IsPlaying("spin"));
    EXPECT_NEAR((*anim)["spin"]->time, 0.2f, 1e-5);
    // Playing an unknown name returns false and must leave the current clip running, as the last
    // check confirms.
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_EQ((*anim)["missing"], nullptr);
    EXPECT_TRUE(anim->IsPlaying("spin"));
}

TEST(AnimatorTest, ParametersSpeedAndState) {
    Engine engine;
    auto* a = GameObject::Create("Overlay")->AddComponent<Animator>();
    EXPECT_FALSE(a->GetBool("canMoveIn"));
    // The read on the line above must not create the parameter, so the order of these two checks
    // matters.
    EXPECT_FALSE(a->HasParameter("canMoveIn"));
    a->SetBool("canMoveIn", true);
    EXPECT_TRUE(a->GetBool("canMoveIn"));
    a->SetBool("canMoveIn", false);
    EXPECT_FALSE(a->GetBool("canMoveIn"));
    a->SetTrigger("hit");
    EXPECT_TRUE(a->ConsumeTrigger("hit"));
    // Consuming a trigger clears it, so one SetTrigger answers true only once.
    EXPECT_FALSE(a->ConsumeTrigger("hit"));
    a->Play("Idle");
    a->speed = 0.0f;
    engine.run(10);
    EXPECT_EQ(a->stateTime(), 0.0f) << "speed 0 pauses";
    a->speed = 1.0f;
    engine.run(30);
    // The ten paused frames add nothing; the 30 frames at speed 1 give 30/60 = 0.5 s.
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-3);
    EXPECT_EQ(a->currentState(), "Idle");
}

}  // namespace
