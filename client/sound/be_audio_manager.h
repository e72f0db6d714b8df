#pragma once
// BEAudioManager: the older kit sound component. Plays effect clips on a pool of 10 sources
// (each play takes the least recently used one) and, at start, its background music source at
// volume 0.4 when music is on. Playing by number does nothing.
#include <deque>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
}

class BEAudioManager : public engine::Component {
  public:
    static constexpr int kPoolSize = 10;
    static inline engine::Ref<BEAudioManager> instance;

    std::deque<engine::Ref<engine::AudioSource>> AudioSourcePool;
    // Set where the component is built.
    engine::Ref<engine::AudioSource> AudioSourceBGM;

    // Plays the clip once on the next pooled source, when sound is on and the clip exists.
    static void SoundPlay(const engine::AudioClipPtr& clip);
    static void SoundPlay(int iType);

    void Awake() override;
    void Start() override;
};
