#pragma once
// The legacy clip player. Clips are added by name; each has a state with speed and time.
// Play(name) starts a clip (and stops the others); a state at its end restarts from the
// start, and one with a negative speed at its start restarts from the end, so setting
// speed -1 and time = length before Play plays the clip backwards. A Once/Default clip stops
// when it passes its end (or, backwards, its start): IsPlaying stays true until then. Loop
// wraps, PingPong turns round, ClampForever holds the last frame and keeps playing. Time
// advances with the scaled frame time in the per-frame step.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

struct AnimationState {
    std::string name;
    AnimationClipPtr clip;
    float length = 0.0f;
    float speed = 1.0f;
    float time = 0.0f;
    float weight = 0.0f;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;
    float normalizedTime() const { return length > 0.0f ? time / length : 0.0f; }
};

class Animation : public Component {
  public:
    AnimationClipPtr clip;  // the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    void AddClip(const AnimationClipPtr& clip, std::string_view name = {});
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    AnimationClipPtr GetClip(std::string_view name) const;
    // The clip's state, or nullptr for an unknown name.
    AnimationState* operator[](std::string_view name);
    AnimationState* state(std::string_view name) { return (*this)[name]; }

    // False (nothing changes) for an unknown name.
    bool Play();
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    void Start() override;
    void Update() override;
    // Advances every playing state by dt seconds (Update uses the frame time).
    void Advance(float dt);

  private:
    const AnimationState* find(std::string_view name) const;
    std::vector<std::unique_ptr<AnimationState>> states_;
};

// A small state animator: bool, float, int parameters and triggers, a speed, and the state
// the game put it in with Play. State callbacks are listeners on enter.
class Animator : public Component {
  public:
    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // True once per SetTrigger: reading consumes it.
    bool ConsumeTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    const std::string& currentState() const { return state_; }
    // Seconds in the current state, scaled by speed.
    float stateTime() const { return stateTime_; }
    void Update() override;

  private:
    struct Param {
        std::string name;
        float value = 0.0f;
        bool trigger = false;
    };
    Param* param(std::string_view name);
    const Param* param(std::string_view name) const;
    std::vector<Param> params_;
    std::string state_;
    float stateTime_ = 0.0f;
};

}  // namespace engine
