#pragma once
// Transform: position, rotation and scale of a GameObject, and its place in the hierarchy.
//
// Every GameObject has exactly one Transform (a Component subclass, possibly a further subclass
// such as a rect transform). Local values are stored; world values are worked out through the
// parents, the local-to-world matrix (and its inverse, once asked for) kept until this transform or
// one of its ancestors changes (a change marks the subtree below it; a read recomputes from the
// first marked ancestor down, with the same arithmetic as an uncached read). Rotations are
// glm::quat; Euler angles are degrees in the engine's one order (engine/math/quaternion.h: Z first,
// then X, then Y). Local forward is +Z, up +Y, right +X.
//
// Hierarchy: parent(), SetParent(parent, worldPositionStays), childCount(), GetChild(i),
// Find("name") / Find("a/b/c") for direct children and paths (inactive children included),
// FindDeep / FindAllDeep for descendants by name, FindChildrenContaining(substring), sibling
// index. A destroyed object stays among its parent's children until the end of the frame
// (childCount, GetChild and sibling indices still count it, so a loop by index destroying
// children meets each one), but the lookups by name skip it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

enum class Space { Self, World };
class RectTransform;

class Transform : public Component {
  public:
    Transform() = default;

    // Local values, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& value);
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& value);
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& value);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& value);
    glm::quat rotation() const;
    void setRotation(const glm::quat& value);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    // Scale in the world, approximate under rotated non-uniform parents (read only).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    // Turns the object so its forward is `value` (up kept as close to world up as possible).
    void setForward(const glm::vec3& value);

    // Rotates by Euler angles (degrees), about the local axes (Self) or the world axes.
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& axis, float angleDegrees, Space relativeTo = Space::Self);
    // Points forward at the target; nothing happens when the target is at the position.
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    void Translate(const glm::vec3& offset, Space relativeTo = Space::Self);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // This transform as a screen element's rect transform, or nullptr (a cheap type test for
    // walks over whole interface trees).
    virtual RectTransform* asRectTransform() { return nullptr; }
    virtual const RectTransform* asRectTransform() const { return nullptr; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Moves under `newParent` (nullptr: to the root). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are. Refuses (with a
    // log line) to make an object its own ancestor.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr for an index out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path of child names "a/b/c"; inactive children included,
    // destroyed ones not.
    Transform* Find(std::string_view nameOrPath) const;
    // First descendant (depth first, in child order) with the name; inactive included.
    Transform* FindDeep(std::string_view name) const;
    std::vector<Transform*> FindAllDeep(std::string_view name) const;
    // Direct children whose names contain the fragment.
    std::vector<Transform*> FindChildrenContaining(std::string_view fragment) const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Destroys every child object (they leave the hierarchy at the end of the frame).
    void DestroyChildren();
    void DetachChildren();

  protected:
    // Called after the parent changed (for subclasses that cache layout).
    virtual void OnParentChanged() {}
    // Called once the new object is linked under its parent (or made a root), before any of
    // its components is added (for subclasses that place themselves relative to the parent).
    virtual void OnCreated() {}

  private:
    friend class Engine;
    friend class GameObject;
    void removeChild(Transform* child);
    // Drops the kept world matrix of this transform and of every descendant. A kept matrix
    // implies kept matrices all the way up, so a transform without one has none below it.
    void invalidateWorld();
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable bool worldKept_ = false;
    mutable bool inverseKept_ = false;  // only ever with worldKept_
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
