#pragma once
// The UI event system: ray casts of the screen elements at a screen point, pointer-over
// queries, and turning the pointer's presses and releases into clicks on controls.
//
// A ray cast hits every Graphic that is enabled, a raycast target, active in the hierarchy,
// under a canvas whose own GraphicRaycaster is enabled, not under a canvas group that stops
// blocking raycasts, and whose rectangle holds the point. Results come front-most first:
// the reverse of the draw order (canvases by sortingOrder then creation; inside a canvas
// hierarchy order, children over parents, later siblings over earlier ones).
//
// Clicks: a press selects the control (Selectable) nearest above the front-most hit; a
// release over the same control clicks it (Button::Press, a toggle flips, a field focuses).
// Dragging further than dragThreshold inside a ScrollRect scrolls it instead of clicking.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Canvas;
class Graphic;
class GameObject;
class Selectable;
class ScrollRect;
class InputField;

struct RaycastResult {
    GameObject* gameObject = nullptr;  // valid during the current frame
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int drawIndex = 0;  // position in the draw order (higher is drawn later, on top)
    glm::vec2 screenPosition{0.0f};
};

// Every element hit at the screen point, front-most first.
std::vector<RaycastResult> RaycastAllUI(glm::vec2 screenPosition);

class EventSystem : public Component {
  public:
    float dragThreshold = 10.0f;

    // The most recently enabled event system, or nullptr.
    static EventSystem* current();

    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition) const {
        return RaycastAllUI(screenPosition);
    }
    // The mouse (or first touch) pointer is over an element.
    bool IsPointerOverGameObject() const;
    // The touch of that finger, in this frame, is over an element.
    bool IsPointerOverGameObject(int fingerId) const;
    // The control that was pressed and not yet released, if any.
    Selectable* pressedControl() const { return pressed_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    Ref<Selectable> pressed_;
    Ref<ScrollRect> dragScroll_;
    Ref<InputField> focused_;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    bool dragging_ = false;
};

// The control that would take a click on this object: the nearest enabled Selectable on it
// or above it.
Selectable* FindClickTarget(GameObject* go);

}  // namespace engine
