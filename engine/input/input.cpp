/*
 * Turns the raw samples of a driver into per-frame touches, mouse buttons and keys. All calls
 * share one InputState; update replaces its values, and the down and up queries compare them with
 * those of the update before. It is therefore meant to run once per frame: a second call would
 * lose that frame's down and up edges. Touches also drive the mouse, so code that reads only the
 * mouse works with a finger.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

namespace {

struct InputState {
    std::shared_ptr<InputDriver> driver;
    std::vector<Touch> touches;
    struct Tracked {
        int fingerId;
        glm::vec2 position;
        // Seconds since the finger last moved; 0 on landing.
        float sinceChange;
        // Landing order, kept for as long as the finger is down; it sorts the touches.
        long order;
    };
    std::vector<Tracked> fingers;  // fingers down after the last update
    long nextOrder = 0;
    glm::vec2 mousePosition{0.0f};
    bool mousePresent = false;
    std::array<bool, 3> held{};
    std::array<bool, 3> prevHeld{};
    glm::vec2 scroll{0.0f};
    std::vector<KeyCode> keys;
    std::vector<KeyCode> prevKeys;
};

InputState& inputState() {
    static InputState s;
    return s;
}

bool contains(const std::vector<KeyCode>& keys, KeyCode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

void Input::setDriver(std::shared_ptr<InputDriver> driver) {
    inputState().driver = std::move(driver);
}

std::shared_ptr<InputDriver> Input::driver() {
    return inputState().driver;
}

void Input::reset() {
    inputState() = InputState{};
}

void Input::clearFrameState() {
    // The driver is the one thing kept. Fingers are forgotten, so one still down is reported as
    // Began again on the next update.
    auto driver = inputState().driver;
    inputState() = InputState{};
    inputState().driver = std::move(driver);
}

void Input::update(double time, float deltaTime) {
    InputState& s = inputState();
    RawInput raw;
    if (s.driver)
        s.driver->sample(time, raw);

    // Touches: match fingers by id against the last frame.
    std::vector<Touch> touches;
    std::vector<InputState::Tracked> next;
    std::vector<std::pair<long, Touch>> ordered;
    for (const auto& f : raw.fingers) {
        if (std::any_of(next.begin(), next.end(),
                        [&](const InputState::Tracked& t) { return t.fingerId == f.fingerId; }))
            continue;  // a driver reporting one finger twice: keep the first
        auto prev =
            std::find_if(s.fingers.begin(), s.fingers.end(),
                         [&](const InputState::Tracked& t) { return t.fingerId == f.fingerId; });
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        long order;
        float since;
        if (prev == s.fingers.end()) {
            t.phase = TouchPhase::Began;
            order = s.nextOrder++;
            since = 0.0f;
        } else {
            t.deltaPosition = f.position - prev->position;
            bool moved = t.deltaPosition != glm::vec2(0.0f);
            t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
            order = prev->order;
            since = moved ? 0.0f : prev->sinceChange + deltaTime;
            // A resting finger reports the time it has been still: with 0.02 s frames 0.02, 0.04,
            // 0.06. A moved one reports just this frame.
            t.deltaTime = moved ? deltaTime : since;
        }
        next.push_back({f.fingerId, f.position, since, order});
        ordered.emplace_back(order, t);
    }
    // Fingers known last time but not in this sample have lifted. They are reported once as Ended
    // at their last position and are not put in next, so the following update no longer has them.
    for (const auto& prev : s.fingers) {
        bool still = std::any_of(next.begin(), next.end(), [&](const InputState::Tracked& t) {
            return t.fingerId == prev.fingerId;
        });
        if (still)
            continue;
        Touch t;
        t.fingerId = prev.fingerId;
        t.position = prev.position;
        t.phase = TouchPhase::Ended;
        t.deltaTime = deltaTime;
        ordered.emplace_back(prev.order, t);
    }
    // Oldest finger first, whatever order the driver reports, so the touch that drives the mouse
    // does not change while it is down.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, t] : ordered)
        touches.push_back(t);
    s.touches = std::move(touches);
    s.fingers = std::move(next);

    // Mouse: the first touch drives it; otherwise a real mouse.
    s.prevHeld = s.held;
    s.held = {false, false, false};
    if (!s.touches.empty()) {
        const Touch& first = s.touches.front();
        s.mousePosition = first.position;
        // The Ended touch still sets the position but releases button 0, so GetMouseButtonUp is
        // true with the mouse at the lifting point.
        s.held[0] = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
        s.mousePresent = true;
    } else if (raw.hasMouse) {
        s.mousePosition = raw.mousePosition;
        s.held = raw.mouseButtons;
        s.mousePresent = true;
    }
    s.scroll = raw.scrollDelta;

    // Must come before the new keys are stored; GetKeyDown and GetKeyUp need both lists.
    s.prevKeys = std::move(s.keys);
    s.keys = raw.keysHeld;
}

int Input::touchCount() {
    return static_cast<int>(inputState().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = inputState().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        return Touch{};
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return inputState().touches;
}
glm::vec2 Input::mousePosition() {
    return inputState().mousePosition;
}
bool Input::mousePresent() {
    return inputState().mousePresent;
}

bool Input::GetMouseButton(int button) {
    if (button < 0 || button > 2)
        return false;
    return inputState().held[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) {
    if (button < 0 || button > 2)
        return false;
    auto b = static_cast<std::size_t>(button);
    // True only for the update in which the button went down: held false, true, true gives one
    // Down, at the second.
    return inputState().held[b] && !inputState().prevHeld[b];
}

bool Input::GetMouseButtonUp(int button) {
    if (button < 0 || button > 2)
        return false;
    auto b = static_cast<std::size_t>(button);
    return !inputState().held[b] && inputState().prevHeld[b];
}

glm::vec2 Input::mouseScrollDelta() {
    return inputState().scroll;
}
float Input::mouseWheelAxis() {
    return inputState().scroll.y * 0.1f;
}

bool Input::GetKey(KeyCode key) {
    return contains(inputState().keys, key);
}
bool Input::GetKeyDown(KeyCode key) {
    return contains(inputState().keys, key) && !contains(inputState().prevKeys, key);
}
bool Input::GetKeyUp(KeyCode key) {
    return !contains(inputState().keys, key) && contains(inputState().prevKeys, key);
}
bool Input::anyKey() {
    // True as long as something is held, not only on the press; a finger counts through button 0.
    return !inputState().keys.empty() || inputState().held[0] || inputState().held[1] ||
           inputState().held[2];
}

}  // namespace engine
