/*
 * Drives the client's sound code on an engine stepped by hand and checks what an AudioRecorder
 * noted: which clip played, on which source and how loud. KAudioManager keeps its sources, timers
 * and one-shot objects in static members, so the fixture resets them before and after a test. A
 * clip has to be in the first KGameAssets holder before KAudioManager can play it, so the tests
 * that play through it begin with makeAssets. BEAudioManager has its own source pool and is tested
 * by itself at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/player/be_setting.h"
#include "client/sound/be_audio_manager.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_recorder.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"

using engine::AudioEventKind;
using engine::Engine;
using engine::GameObject;
using S = KAudioManager::eSound;

namespace {

class SoundTest : public ::testing::Test {
  protected:
    // "Next" builds nothing, so what a test finds after loading it has either outlived the old
    // scene or been made since.
    void SetUp() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        BESetting::MusicVolume = 100;
        BESetting::SoundVolume = 100;
        engine::SceneManager::Register("Next", [] {});
        engine.step();
    }
    // Runs while the engine member still exists, so the static members let go of their objects
    // before the engine that owns them is destroyed.
    void TearDown() override {
        KAudioManager::resetForTests();
        BESetting::MusicVolume = 100;
        BESetting::SoundVolume = 100;
    }
    // A holder with a clip named after every sound in the list.
    KGameAssets* makeAssets(std::initializer_list<S> sounds) {
        GameObject* go = GameObject::Create("GameAssets");
        // The object stays inactive until the list is filled, so that the holder finds its clips
        // in place when it is activated.
        go->SetActive(false);
        auto* assets = go->AddComponent<KGameAssets>();
        for (S s : sounds)
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)) + ".clip")});
        go->SetActive(true);
        return assets;
    }
    void advanceTo(double gameSeconds) {
        // Steps are at most 0.25 s: with 0.6 s to go they are 0.25, 0.25 and 0.1. The small margin
        // keeps rounding from causing one more tiny step. The time scale must not be 0 here,
        // because game time would stand still and the loop would not end.
        while (engine::Time::timeAsDouble() + 1e-9 < gameSeconds)
            engine.step(std::min(0.25, gameSeconds - engine::Time::timeAsDouble()));
    }
    engine::AudioRecorder& recorder() { return *engine::AudioRecorder::current(); }
    Engine engine;
};

TEST(SoundNames, EveryMemberKeepsItsNameAndValue) {
    const auto& all = KAudioManager::AllSounds();
    EXPECT_EQ(all.size(), 87u);
    std::set<std::string_view> names;
    for (S s : all)
        names.insert(KAudioManager::Name(s));
    // A set drops duplicates, so 87 distinct names for 87 members means that no two share one.
    EXPECT_EQ(names.size(), 87u);
    // An empty name marks a value without a member. The values have gaps, so the count of 87 is no
    // upper bound: 87 and 150 are members too.
    const struct {
        int value;
        const char* name;
    } cases[] = {{0, "eS_TOWN_MUSIC"},
                 {14, "es_MONSTER_START_9"},
                 {22, "es_MONSTER_ATTACK_7_1"},
                 {45, "eS_QUARRY"},
                 {46, ""},
                 {47, "eS_STONE_STORAGE"},
                 {50, ""},
                 {150, "eS_MILLITARY_HQ"},
                 {83, "es_28_1"},
                 {87, "eS_MONSTER_UPGRADE"},
                 {88, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(KAudioManager::Name(static_cast<S>(c.value)), c.name) << c.value;
}

TEST_F(SoundTest, RateLimitRefusesInsideTheIntervalOnScaledGameTime) {
    // Called directly because this test makes no asset holder, which would otherwise set up the
    // timers.
    KAudioManager::Initialize();
    // eS_BUILDING_MOVE starts at 9 s: with the 0.05 s of a building move it waits past 9.05 s.
    advanceTo(9.0);
    EXPECT_FALSE(KAudioManager::CanPlaySound(S::eS_BUILDING_MOVE, 0.05f));
    // 9.1 is past 9.05, so the sound may play. That call stamps 9.1, and the next one in the same
    // frame is refused.
    advanceTo(9.1);
    EXPECT_TRUE(KAudioManager::CanPlaySound(S::eS_BUILDING_MOVE, 0.05f));
    EXPECT_FALSE(KAudioManager::CanPlaySound(S::eS_BUILDING_MOVE, 0.05f)) << "stamped now";

    // es_MONSTER_ATTACK_6 always waits 5 s, whatever the caller passes.
    advanceTo(11.0);
    EXPECT_TRUE(KAudioManager::CanPlaySound(S::es_MONSTER_ATTACK_6, 1.0f));
    advanceTo(15.0);
    // Only 4 s have passed since the stamp at 11 s. Had the caller's 1 s counted, the sound would
    // have been free from 12 s on.
    EXPECT_FALSE(KAudioManager::CanPlaySound(S::es_MONSTER_ATTACK_6, 1.0f));

    // The interval counts scaled time: a stopped game does not let it pass.
    engine::Time::setTimeScale(0.0f);
    // Twenty steps of 0.25 s make 5 s of unscaled time. Added to the 4 s before, they would end
    // the wait if unscaled time counted.
    for (int i = 0; i < 20; ++i)
        engine.step(0.25);
    EXPECT_FALSE(KAudioManager::CanPlaySound(S::es_MONSTER_ATTACK_6, 1.0f));
    engine::Time::setTimeScale(1.0f);
    advanceTo(16.5);
    EXPECT_TRUE(KAudioManager::CanPlaySound(S::es_MONSTER_ATTACK_6, 1.0f));

    // Neighbours of the limited sounds, and sounds outside the range, always play.
    for (S free : {S::es_MONSTER_ATTACK_7_1, S::es_MONSTER_ATTACK_8_1, S::eS_BUTTON_1,
                   S::eS_MILLITARY_HQ, S::es_21_1}) {
        // Asked twice in the same frame with a 100 s interval: a sound that was stamped would be
        // refused the second time.
        EXPECT_TRUE(KAudioManager::CanPlaySound(free, 100.0f)) << KAudioManager::Name(free);
        EXPECT_TRUE(KAudioManager::CanPlaySound(free, 100.0f)) << KAudioManager::Name(free);
    }
}

TEST_F(SoundTest, OneShotsPlayOnAnObjectPerSoundAndFollowTheSoundSetting) {
    makeAssets({S::eS_BUTTON_1, S::es_MONSTER_ATTACK_7_1, S::es_MONSTER_ATTACK_7});
    KAudioManager::PlayOneShot(S::eS_BUTTON_1, 1.0f);
    KAudioManager::PlayOneShot(S::eS_BUTTON_1, 1.0f);
    ASSERT_EQ(recorder().count(AudioEventKind::PlayOneShot, "eS_BUTTON_1.clip"), 2u);
    const auto& e = recorder().events().back();
    EXPECT_EQ(e.source, "eS_BUTTON_1");
    EXPECT_FLOAT_EQ(e.volume, 0.8f);
    ASSERT_TRUE(KAudioManager::l_audioGos.has_value());
    EXPECT_EQ(KAudioManager::l_audioGos->size(), 1u) << "overlapping plays share the source";

    // A name test: the object of es_MONSTER_ATTACK_7_1 also carries es_MONSTER_ATTACK_7.
    KAudioManager::PlayOneShot(S::es_MONSTER_ATTACK_7_1, 1.0f);
    advanceTo(7.5);  // past its start value 6 + 1 s
    // The order matters: the object with the longer name has to exist first for the shorter name
    // to be found in it.
    KAudioManager::PlayOneShot(S::es_MONSTER_ATTACK_7, 1.0f);
    EXPECT_EQ(recorder().events().back().clip, "es_MONSTER_ATTACK_7.clip");
    EXPECT_EQ(recorder().events().back().source, "es_MONSTER_ATTACK_7_1");
    // Two objects for three sounds: one for the button, one shared by both attack sounds.
    EXPECT_EQ(KAudioManager::l_audioGos->size(), 2u);

    // Drops the earlier plays, so the empty list below speaks for the muted calls alone.
    recorder().clear();
    BESetting::SoundVolume = 0;
    KAudioManager::PlayOneShot(S::eS_BUTTON_1, 1.0f);
    KAudioManager::PlayLoopSound(S::eS_AMBIENT, 1.0f);
    EXPECT_TRUE(recorder().played().empty());
    EXPECT_FALSE(KAudioManager::isAmbientPlay());
}

TEST_F(SoundTest, OneShotObjectsOfAnEndedSceneAreNeverPlayedOn) {
    makeAssets({S::eS_STAR});
    KAudioManager::PlayOneShot(S::eS_STAR, 1.0f);
    // The load takes effect in the next step. The asset holder outlives it, so the second play
    // still finds its clip.
    engine::SceneManager::LoadScene("Next");
    engine.step();
    // No removeSounds: the old object is gone and a new one is made in this scene.
    KAudioManager::PlayOneShot(S::eS_STAR, 1.0f);
    // One entry, not two: the entry of the destroyed object was dropped before the new one was
    // added.
    ASSERT_EQ(KAudioManager::l_audioGos->size(), 1u);
    EXPECT_TRUE((*KAudioManager::l_audioGos)[0]);
    EXPECT_EQ(recorder().count(AudioEventKind::PlayOneShot, "eS_STAR.clip"), 2u);

    KAudioManager::removeSounds();
    EXPECT_TRUE(KAudioManager::l_audioGos->empty());
    KAudioManager::resetForTests();
    KAudioManager::removeSounds();  // a list never made stays unmade
    EXPECT_FALSE(KAudioManager::l_audioGos.has_value());
}

TEST_F(SoundTest, TheMusicSourceKeepsItsClipUntilDestroyed) {
    makeAssets({S::eS_TOWN_MUSIC, S::eS_ATTACK_MUSIC, S::eS_AMBIENT});
    KAudioManager::PlayLoopSound(S::eS_TOWN_MUSIC, 0.3f);
    EXPECT_TRUE(KAudioManager::isMusicPlay());
    KAudioManager::PlayLoopSound(S::eS_ATTACK_MUSIC, 1.0f);
    // The attack music was asked for second, yet the town clip plays again, because the existing
    // source keeps its first clip. Changing the track takes a DestroyMusic first, as below.
    EXPECT_EQ(recorder().played(),
              (std::vector<std::string>{"eS_TOWN_MUSIC.clip", "eS_TOWN_MUSIC.clip"}));
    const auto& e = recorder().events().back();
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.volume, 1.0f) << "the volume argument is not applied";

    KAudioManager::DestroyMusic();
    EXPECT_FALSE(KAudioManager::isMusicPlay());
    KAudioManager::PlayLoopSound(S::eS_ATTACK_MUSIC, 1.0f);
    EXPECT_EQ(recorder().played().back(), "eS_ATTACK_MUSIC.clip");

    KAudioManager::StopMusic();
    EXPECT_FALSE(KAudioManager::isMusicPlay());

    // Music follows the music setting alone.
    BESetting::SoundVolume = 0;
    // From here on only the playing state is checked, so it does not matter which clip the source
    // holds.
    KAudioManager::PlayLoopSound(S::eS_TOWN_MUSIC, 1.0f);
    EXPECT_TRUE(KAudioManager::isMusicPlay());
    // Without this stop the music would still be running, and the refused play below could not be
    // told from it.
    KAudioManager::StopMusic();
    BESetting::SoundVolume = 100;
    BESetting::MusicVolume = 0;
    KAudioManager::PlayLoopSound(S::eS_TOWN_MUSIC, 1.0f);
    EXPECT_FALSE(KAudioManager::isMusicPlay());
    // Ambient sound plays with the music setting at 0, since it follows the sound setting, which
    // is back at 100.
    KAudioManager::PlayLoopSound(S::eS_AMBIENT, 1.0f);
    EXPECT_TRUE(KAudioManager::isAmbientPlay());
    KAudioManager::StopAmbient();
    EXPECT_FALSE(KAudioManager::isAmbientPlay());
}

TEST_F(SoundTest, MusicSurvivesASceneLoadOnlyWhenAsked) {
    makeAssets({S::eS_ATTACK_MUSIC, S::eS_AMBIENT});
    KAudioManager::PlayLoopSound(S::eS_ATTACK_MUSIC, 1.0f);
    KAudioManager::SetDont();
    engine::SceneManager::LoadScene("Next");
    engine.step();
    EXPECT_TRUE(KAudioManager::isMusicPlay());
    EXPECT_TRUE(KGameAssets::instance) << "the sound holder survives too";

    KAudioManager::PlayLoopSound(S::eS_AMBIENT, 1.0f);
    EXPECT_TRUE(KAudioManager::isAmbientPlay());
    // The ambient source was made after SetDont and so was not kept. With the music destroyed as
    // well, the next load should leave neither source.
    KAudioManager::DestroyMusic();
    engine::SceneManager::LoadScene("Next");
    engine.step();
    EXPECT_FALSE(KAudioManager::as_music);
    EXPECT_FALSE(KAudioManager::as_ambient) << "the ambient source ends with its scene";
    EXPECT_FALSE(KAudioManager::isAmbientPlay());
}

TEST_F(SoundTest, OnlyTheFirstAssetHolderCountsAndMissingClipsAreReported) {
    KGameAssets* first = makeAssets({S::eS_WINNER});
    ASSERT_TRUE(KAudioManager::soundTimerDictionary.has_value());
    // The timers do not depend on the clips: this holder has one clip, and there are still eleven
    // entries.
    EXPECT_EQ(KAudioManager::soundTimerDictionary->size(), 11u);
    // Both holders' objects are called "GameAssets", so the Find after the load shows which of
    // them survived. The second pointer is not used after that load.
    KGameAssets* second = makeAssets({S::eS_LOST});
    EXPECT_EQ(KGameAssets::instance.get(), first);
    engine::SceneManager::LoadScene("Next");
    engine.step();
    EXPECT_TRUE(KGameAssets::instance);
    EXPECT_EQ(GameObject::Find("GameAssets"), first->gameObject()) << "the copy stayed behind";
    (void)second;

    engine::LogCapture log;
    // Only the second holder had this clip, so the miss also shows that its list was not merged
    // into the first.
    EXPECT_EQ(KAudioManager::GetAudioClip(S::eS_LOST), nullptr);
    EXPECT_TRUE(log.contains("Sound eS_LOST not found!"));
    KAudioManager::PlayOneShot(S::eS_LOST, 1.0f);
    EXPECT_TRUE(recorder().played().empty());
    EXPECT_NE(KAudioManager::GetAudioClip(S::eS_WINNER), nullptr);
}

TEST_F(SoundTest, KitManagerRotatesItsPoolOfTen) {
    GameObject* go = GameObject::Create("KitAudio");
    go->SetActive(false);
    auto* kit = go->AddComponent<BEAudioManager>();
    auto* bgm = GameObject::Create("BGM")->AddComponent<engine::AudioSource>();
    // With play-on-awake off, music that is running after the step must have been started by the
    // manager.
    bgm->playOnAwake = false;
    bgm->clip = engine::MakeAudioClip("bgm", 60.0f);
    kit->AudioSourceBGM = bgm;
    go->SetActive(true);
    engine.step();
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_FLOAT_EQ(bgm->volume(), 0.4f);
    ASSERT_EQ(kit->AudioSourcePool.size(), 10u);

    const auto firstSource = kit->AudioSourcePool.front();
    auto clip = engine::MakeAudioClip("click", 0.2f);
    // A play moves the pool on by one source, so after ten the first is in front again; nine or
    // eleven would leave another one there.
    for (int i = 0; i < 10; ++i)
        BEAudioManager::SoundPlay(clip);
    EXPECT_EQ(kit->AudioSourcePool.front(), firstSource) << "ten plays go round once";
    EXPECT_EQ(recorder().count(AudioEventKind::Play, "click"), 10u);

    // None of the next three calls may add a click: a bare index, a null clip, and a valid clip
    // with the sound setting at 0. The count stays at 10.
    BEAudioManager::SoundPlay(6);
    BEAudioManager::SoundPlay(nullptr);
    BESetting::SoundVolume = 0;
    BEAudioManager::SoundPlay(clip);
    EXPECT_EQ(recorder().count(AudioEventKind::Play, "click"), 10u);
}

}  // namespace
