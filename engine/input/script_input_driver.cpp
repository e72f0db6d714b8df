/*
 * Plays a script of touches, wheel turns and key presses back as raw input. The builder calls only
 * record entries and return the driver for chaining; sample() then runs frame by frame with rising
 * time, writes what is due into the frame's RawInput and flags it. finished() reads the same
 * flags, so it stays false until sample() has reported each entry.
 */
#include "engine/input/script_input_driver.h"

#include <algorithm>

namespace engine {

ScriptInputDriver& ScriptInputDriver::tap(glm::vec2 p, double at, double hold, int finger) {
    tracks_.push_back({finger, p, p, at, at + std::max(hold, 0.0)});
    return *this;
}

ScriptInputDriver& ScriptInputDriver::drag(glm::vec2 from, glm::vec2 to, double at, double duration,
                                           int finger) {
    tracks_.push_back({finger, from, to, at, at + std::max(duration, 0.0)});
    return *this;
}

ScriptInputDriver& ScriptInputDriver::longPress(glm::vec2 p, double at, double duration,
                                                int finger) {
    return drag(p, p, at, duration, finger);
}

ScriptInputDriver& ScriptInputDriver::pinch(glm::vec2 c, float d0, float d1, double at,
                                            double duration) {
    // Half the distance goes to each side of the centre: c = (400, 300) with d0 = 200 starts the
    // fingers at x = 300 and x = 500.
    glm::vec2 h0(d0 * 0.5f, 0.0f);
    glm::vec2 h1(d1 * 0.5f, 0.0f);
    drag(c - h0, c - h1, at, duration, 0);
    drag(c + h0, c + h1, at, duration, 1);
    return *this;
}

ScriptInputDriver& ScriptInputDriver::wheel(float delta, double at, glm::vec2 position) {
    wheels_.push_back({delta, position, at});
    return *this;
}

ScriptInputDriver& ScriptInputDriver::key(KeyCode k, double at, double duration) {
    keys_.push_back({k, at, at + std::max(duration, 0.0)});
    return *this;
}

ScriptInputDriver& ScriptInputDriver::mouseAt(glm::vec2 position) {
    mouse_ = position;
    hasMouse_ = true;
    return *this;
}

// Appends to out without clearing it, so a finger already listed there counts as busy below.
void ScriptInputDriver::sample(double time, RawInput& out) {
    // Tiny tolerance so frame times summed from 1/60 land on scripted instants.
    const double t = time + 1e-9;
    for (auto& tr : tracks_) {
        if (tr.done || t < tr.start)
            continue;
        bool inside = t < tr.end;
        // The lift is reported by leaving the finger out. A track whose whole span fell between
        // two frames isn't seen yet, so it passes on and shows for one frame at its end point, k
        // being 1.
        if (!inside && tr.seen) {
            tr.done = true;
            continue;
        }
        float k = 1.0f;
        if (inside && tr.end > tr.start)
            k = static_cast<float>((t - tr.start) / (tr.end - tr.start));
        bool fingerBusy =
            std::any_of(out.fingers.begin(), out.fingers.end(),
                        [&](const RawInput::Finger& f) { return f.fingerId == tr.finger; });
        if (fingerBusy)
            continue;  // overlapping gestures on one finger: the earlier wins
        out.fingers.push_back({tr.finger, tr.from + (tr.to - tr.from) * k});
        tr.seen = true;
    }
    // Wheel entries due in the same frame add up, and the last one listed sets the mouse position,
    // which then wins over mouseAt().
    for (auto& w : wheels_) {
        if (w.done || t < w.at)
            continue;
        out.scrollDelta.y += w.delta;
        out.hasMouse = true;
        out.mousePosition = w.position;
        w.done = true;
    }
    if (hasMouse_ && !out.hasMouse) {
        out.hasMouse = true;
        out.mousePosition = mouse_;
    }
    for (auto& k : keys_) {
        if (k.done || t < k.start)
            continue;
        if (t >= k.end && k.seen) {
            k.done = true;
            continue;
        }
        out.keysHeld.push_back(k.key);
        k.seen = true;
    }
}

// Compares times as well as flags, because done is set only by a sample() after the end.
bool ScriptInputDriver::finished(double time) const {
    const double t = time + 1e-9;
    for (const auto& tr : tracks_)
        if (!tr.done && !(tr.seen && t >= tr.end))
            return false;
    for (const auto& w : wheels_)
        if (!w.done)
            return false;
    for (const auto& k : keys_)
        if (!k.done && !(k.seen && t >= k.end))
            return false;
    return true;
}

}  // namespace engine
