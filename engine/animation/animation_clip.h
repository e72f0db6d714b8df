#pragma once
// An animation clip handle: a name, a length and how it wraps. Headless: no curves; the
// players follow only time.
#include <memory>
#include <string>

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationClip {
    AnimationClip() = default;
    AnimationClip(std::string clipName, float lengthSeconds, WrapMode wrap = WrapMode::Default)
        : name(std::move(clipName)), length(lengthSeconds), wrapMode(wrap) {}
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
