#pragma once
// KGameAssets: the sound-asset holder. The first one to wake becomes KGameAssets::instance,
// survives scene loads and fills KAudioManager's rate-limit table; a later copy does nothing.
// soundAudioClips is set where the holder is built (its scene or template), before it wakes.
#include <vector>

#include "client/sound/k_audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class KGameAssets : public engine::Component {
  public:
    struct SoundAudioClip {
        KAudioManager::eSound sound = KAudioManager::eSound::eS_TOWN_MUSIC;
        engine::AudioClipPtr clip;
    };

    static inline engine::Ref<KGameAssets> instance;
    std::vector<SoundAudioClip> soundAudioClips;

    void Awake() override;

    // The game's clip set on this machine: one silent clip per sound, named "Sounds/<name>",
    // so that every sound the game asks for exists and plays for its length.
    static std::vector<SoundAudioClip> HeadlessClips();
};
