#pragma once
// A sound asset handle: a name and a length. Registered as an asset
// (Resources::RegisterAsset<AudioClip>("Sounds/Click", clip)) or made directly by tests.
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    AudioClip() = default;
    AudioClip(std::string clipName, float lengthSeconds = 1.0f)
        : name(std::move(clipName)), length(lengthSeconds) {}
    std::string name;
    float length = 1.0f;  // seconds
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

inline AudioClipPtr MakeAudioClip(std::string name, float length = 1.0f) {
    return std::make_shared<AudioClip>(std::move(name), length);
}

}  // namespace engine
