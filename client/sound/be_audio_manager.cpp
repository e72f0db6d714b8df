/*
 * Plays effect clips through a rotating queue of audio sources and starts the background music.
 * Awake has to run before any effect, since it fills the queue and publishes the instance that the
 * static SoundPlay goes through. Without that instance a play is silently dropped.
 */
#include "client/sound/be_audio_manager.h"

#include "client/player/be_setting.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

void BEAudioManager::Awake() {
    instance = this;
    AudioSourcePool.clear();
    for (int i = 0; i < kPoolSize; ++i) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        AudioSourcePool.emplace_back(source);
    }
}

void BEAudioManager::Start() {
    if (BESetting::MusicVolume.load() == 0)
        return;
    if (engine::AudioSource* bgm = AudioSourceBGM.get()) {
        bgm->setVolume(0.4f);
        bgm->Play();
    }
}

void BEAudioManager::SoundPlay(const engine::AudioClipPtr& clip) {
    BEAudioManager* manager = instance.get();
    if (!manager || !clip || BESetting::SoundVolume.load() == 0)
        return;
    auto& pool = manager->AudioSourcePool;
    // Destroyed sources leave empty handles; dropping them first means the front entry can be
    // dereferenced.
    std::erase_if(pool, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
    if (pool.empty())
        return;
    engine::Ref<engine::AudioSource> source = pool.front();
    // Requeuing at the back gives ten plays ten different sources; the eleventh takes the first
    // again and replaces its clip.
    pool.pop_front();
    pool.push_back(source);
    source->clip = clip;
    source->loop = false;
    source->Play();
}

void BEAudioManager::SoundPlay(int /*iType*/) {}
