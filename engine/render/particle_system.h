#pragma once
// ParticleSystem, headless: the timing a renderer would follow. isPlaying is true from Play
// while the elapsed (scaled) time is below duration + startLifetime, or forever when looping,
// until Stop. Play and Stop act on the child systems too unless asked not to. Play on an
// object that is not active in the hierarchy does nothing (the system does not report
// playing); systems with playOnAwake start when they are enabled.
#include <vector>

#include "engine/core/component.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    float duration = 5.0f;
    float startLifetime = 5.0f;
    float startDelay = 0.0f;
    float simulationSpeed = 1.0f;
    bool loop = true;
    bool playOnAwake = true;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !isPlaying() && !paused_; }
    // Seconds since Play, scaled by simulationSpeed.
    float time() const;
    // Particle systems on descendant objects (inactive ones included).
    std::vector<ParticleSystem*> childSystems() const;
    int playCount() const { return playCount_; }

    void OnEnable() override;
    // Deactivation stops the system (a pooled effect starts afresh when shown again).
    void OnDisable() override { Stop(false); }

  private:
    double now() const;
    bool started_ = false;
    bool paused_ = false;
    double startedAt_ = 0.0;
    double pausedAt_ = 0.0;
    int playCount_ = 0;
};

}  // namespace engine
