/*
 * Checks audio sources through the events they leave in the engine's recorder service, so nothing
 * has to be heard. Sources get a clip and settings, are played or stopped, and the tests then read
 * the recorded events or ask the source whether it is playing. Clip ends depend on stepped time,
 * so those tests step the engine by chosen amounts. Recorded order and exact counts matter, as an
 * extra event would fail the checks.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_recorder.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    AudioRecorder& rec() { return engine_.service<AudioRecorder>(); }
    Engine engine_;
};

TEST_F(AudioTest, PlayStopAndOneShotsAreRecordedInOrder) {
    GameObject* go = GameObject::Create("Music");
    auto* src = go->AddComponent<AudioSource>();
    // Switched off so that the only Play event is the one from the explicit call below, which the
    // exact count of three relies on.
    src->playOnAwake = false;
    src->clip = MakeAudioClip("town", 2.0f);
    src->setVolume(0.1f);
    src->loop = true;
    src->Play();
    src->PlayOneShot(MakeAudioClip("click"), 0.5f);
    src->Stop();
    src->Stop();  // not playing: nothing more recorded
    // An ASSERT rather than an EXPECT, because the indexing of e[0] to e[2] below would run out of
    // bounds on a shorter list.
    ASSERT_EQ(rec().events().size(), 3u);
    const auto& e = rec().events();
    EXPECT_EQ(e[0].kind, AudioEventKind::Play);
    EXPECT_EQ(e[0].clip, "town");
    EXPECT_EQ(e[0].source, "Music");
    EXPECT_TRUE(e[0].loop);
    EXPECT_FLOAT_EQ(e[0].volume, 0.1f);
    EXPECT_EQ(e[1].kind, AudioEventKind::PlayOneShot);
    // A one-shot's volume is its own scale times the source's volume: 0.5 * 0.1 = 0.05.
    EXPECT_FLOAT_EQ(e[1].volume, 0.05f);
    EXPECT_EQ(e[2].kind, AudioEventKind::Stop);
    // One-shots count as played clips too, listed in call order next to the normal Play.
    EXPECT_EQ(rec().played(), (std::vector<std::string>{"town", "click"}));
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLengthLoopingOneDoesNot) {
    auto* a = GameObject::Create("A")->AddComponent<AudioSource>();
    a->playOnAwake = false;
    a->clip = MakeAudioClip("horn", 0.5f);
    auto* b = GameObject::Create("B")->AddComponent<AudioSource>();
    b->playOnAwake = false;
    b->clip = MakeAudioClip("wind", 0.5f);
    b->loop = true;
    a->Play();
    b->Play();
    // At 0.25 s both 0.5 s clips are still running; the next step brings the total to 0.55 s, past
    // the end of the one that does not loop.
    engine_.step(0.25);
    EXPECT_TRUE(a->isPlaying());
    engine_.step(0.3);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    // Time scale does not slow sound.
    Time::setTimeScale(0.0f);
    a->Play();
    // Two steps of 0.3 s total 0.6 s, enough to end the 0.5 s clip even though scaled time stands
    // still.
    engine_.step(0.3);
    engine_.step(0.3);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeWithoutClipPlaysNothing) {
    GameObject* go = GameObject::Create("Src");
    // The object is made inactive first so that the clip can be assigned before the source wakes.
    // On an active object the component would be enabled while it still had no clip.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = MakeAudioClip("intro");
    EXPECT_TRUE(rec().events().empty());
    go->SetActive(true);  // enabled on an active object: plays on awake
    EXPECT_EQ(rec().count(AudioEventKind::Play, "intro"), 1u);
    auto* silent = GameObject::Create("Silent")->AddComponent<AudioSource>();
    silent->Play();
    silent->PlayOneShot(nullptr);
    EXPECT_FALSE(silent->isPlaying());
    // The total is still the single "intro" event: waking without a clip, Play without a clip and
    // a null one-shot record nothing.
    EXPECT_EQ(rec().events().size(), 1u);
    // Volume is clamped at the top of its range, so 3.0 reads back as 1.0.
    src->setVolume(3.0f);
    EXPECT_EQ(src->volume(), 1.0f);
}

}  // namespace
