#pragma once
// AudioSource: plays clips headlessly. Play starts the clip (a non-looping one plays for its
// length, on unscaled time, divided by the pitch), Stop ends it, PlayOneShot fires a clip on
// top without touching the current one. Every call is recorded (audio_recorder.h). Sources
// with playOnAwake start when they are enabled. AudioListener::volume scales nothing here but
// is kept for the settings screens.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float pitch = 1.0f;

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to [0, 1]

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Playing, and (for a non-looping clip) not yet at its end.
    bool isPlaying() const;
    // Seconds into the current clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void record(AudioEventKind kind, const AudioClipPtr& c, float volume) const;
    double now() const;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0.0;
    double pausedAt_ = 0.0;
};

class AudioListener {
  public:
    static float volume();
    static void setVolume(float v);
    static bool pause();
    static void setPause(bool p);
};

}  // namespace engine
