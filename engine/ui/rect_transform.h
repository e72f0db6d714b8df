#pragma once
// The transform of a screen element: a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent's rectangle), a pivot (fraction of its own), an anchored
// position (pivot relative to the anchors' reference point) and a size delta (size beyond the
// anchors' span). On a screen-space overlay canvas one unit is one pixel and an element's
// world position is its screen position.
//
//   GameObject* panel = CreateUIObject("Panel", canvas->transform());
//   auto* rt = GetRectTransform(panel);
//   rt->setSizeDelta({200, 80});
//   rt->setAnchoredPosition({0, -40});
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/geometry.h"

namespace engine {

class RectTransform : public Transform {
  public:
    RectTransform() = default;

    RectTransform* asRectTransform() override { return this; }
    const RectTransform* asRectTransform() const override { return this; }

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    // The anchored position is kept as the local position minus the anchors' reference point,
    // so moving the transform (tweens, SetParent) and setting the anchored position agree.
    glm::vec2 anchoredPosition() const;
    glm::vec3 anchoredPosition3D() const;
    void setAnchorMin(glm::vec2 value);
    void setAnchorMax(glm::vec2 value);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    // Changing the pivot keeps the anchored position (the rectangle moves around its pivot).
    void setPivot(glm::vec2 value);
    void setSizeDelta(glm::vec2 value);
    void setAnchoredPosition(glm::vec2 value);
    void setAnchoredPosition3D(const glm::vec3& value);

    // Lower-left and upper-right corners relative to the anchors' corners.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void setOffsetMin(glm::vec2 value);
    void setOffsetMax(glm::vec2 value);

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Sets the size along one axis keeping the anchors (sizeDelta adjusted).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec3 out[4]) const;
    // True when the screen point falls inside the rectangle (overlay canvas: world == screen).
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // The parent's rectangle (a non-rect parent or none counts as an empty one at its origin).
    Rect parentRect() const;

    // Keeps the anchored positions of this element's descendants after their parents'
    // rectangles changed size behind their backs. Every setter here that changes a rectangle
    // (anchors, pivot, size, offsets, a new parent) does it for its own subtree, and a
    // rectangle depends only on those of its ancestors, so no other element needs it then; a
    // canvas runs it over its tree when it first fits itself and whenever it refits.
    void SyncChildren();
    static void SyncTree(Transform* root);

  protected:
    void OnParentChanged() override;
    // A new element starts at its anchors (anchored position zero).
    void OnCreated() override;

  private:
    // Where the anchors put the pivot for an anchored position of zero, in the parent's space.
    glm::vec2 anchorReference() const;
    glm::vec2 anchorReferenceIn(const Rect& parent) const;
    // The rectangle for the given parent rectangle.
    Rect rectIn(const Rect& parent) const;
    // Moves by the change of the anchor reference since the last placement.
    void syncIn(const Rect& parent);
    void syncChildrenIn(const Rect& mine);

    glm::vec2 placedRef_{0.0f, 0.0f};

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
};

// A new active object with a RectTransform under parent (local scale 1).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
// The object's RectTransform, or nullptr when it has a plain Transform.
RectTransform* GetRectTransform(const GameObject* go);
RectTransform* GetRectTransform(const Component* c);

}  // namespace engine
