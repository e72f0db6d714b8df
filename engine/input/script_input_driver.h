#pragma once
// Input driver for tests: gestures at given times on the engine's frame clock. A finger is
// down while start <= time < end, and any gesture shorter than a frame is still seen down for
// one frame, so a tap is never lost between two frames. Positions move linearly over a
// gesture's span.
#include <vector>

#include "engine/input/input.h"

namespace engine {

class ScriptInputDriver final : public InputDriver {
  public:
    // A short touch at position (held for `hold` seconds).
    ScriptInputDriver& tap(glm::vec2 position, double at, double hold = 0.05, int finger = 0);
    // Finger down at `from`, moving to `to` over `duration`, lifted when it arrives.
    ScriptInputDriver& drag(glm::vec2 from, glm::vec2 to, double at, double duration,
                            int finger = 0);
    // Finger held still for `duration`.
    ScriptInputDriver& longPress(glm::vec2 position, double at, double duration, int finger = 0);
    // Two fingers (0 and 1) on a line through `center` along x, their distance going from
    // startDistance to endDistance over `duration`.
    ScriptInputDriver& pinch(glm::vec2 center, float startDistance, float endDistance, double at,
                             double duration);
    // Wheel movement reported in the first frame at or after `at`, the mouse at `position`.
    ScriptInputDriver& wheel(float delta, double at, glm::vec2 position = {0.0f, 0.0f});
    // Key held from `at` for `duration` (at least one frame).
    ScriptInputDriver& key(KeyCode key, double at, double duration = 0.05);
    // The real-mouse position reported while no finger touches.
    ScriptInputDriver& mouseAt(glm::vec2 position);

    void sample(double time, RawInput& out) override;
    // True when every scripted event has been delivered and released.
    bool finished(double time) const;

  private:
    struct Track {
        int finger;
        glm::vec2 from, to;
        double start, end;
        bool seen = false;
        bool done = false;
    };
    struct Wheel {
        float delta;
        glm::vec2 position;
        double at;
        bool done = false;
    };
    struct Key {
        KeyCode key;
        double start, end;
        bool seen = false;
        bool done = false;
    };
    std::vector<Track> tracks_;
    std::vector<Wheel> wheels_;
    std::vector<Key> keys_;
    glm::vec2 mouse_{0.0f};
    bool hasMouse_ = false;
};

}  // namespace engine
