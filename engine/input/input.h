#pragma once
// Player input of the current frame: touches, mouse, wheel and keys. An input driver (a
// script in tests, the window later) reports the raw state; Input::update() turns it into
// this frame's touches with phases and the held/down/up edges, once per frame at the input
// stage. The first touch also drives the mouse position and the left button. Main thread only.
#include <array>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  // since last frame
    float deltaTime = 0.0f;         // since the touch last changed
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    LeftShift = 304,
    LeftControl = 306,
};

// What a driver reports for one frame.
struct RawInput {
    struct Finger {
        int fingerId = 0;
        glm::vec2 position{0.0f};
    };
    std::vector<Finger> fingers;  // fingers on the screen now
    bool hasMouse = false;        // a real mouse reports below (ignored while fingers touch)
    glm::vec2 mousePosition{0.0f};
    std::array<bool, 3> mouseButtons{false, false, false};
    glm::vec2 scrollDelta{0.0f};  // wheel movement during this frame (y: the wheel)
    std::vector<KeyCode> keysHeld;
};

class InputDriver {
  public:
    virtual ~InputDriver() = default;
    // Fills the raw state at time (seconds on the engine's frame clock).
    virtual void sample(double time, RawInput& out) = 0;
};

class Input {
  public:
    // Installs the driver (none: no input at all).
    static void setDriver(std::shared_ptr<InputDriver> driver);
    static std::shared_ptr<InputDriver> driver();
    // Computes this frame's input from the driver. Called once per frame by the engine.
    static void update(double time, float deltaTime);
    // Forgets all state and the driver (between tests).
    static void reset();
    // Forgets this frame's touches, buttons and keys but keeps the driver.
    static void clearFrameState();

    static int touchCount();
    // Touches of this frame in the order their fingers went down (ended ones included once).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static glm::vec2 mousePosition();
    static bool mousePresent();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mouseScrollDelta();
    // The wheel as an axis value (mouseScrollDelta().y scaled to one tenth per notch).
    static float mouseWheelAxis();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
};

}  // namespace engine
