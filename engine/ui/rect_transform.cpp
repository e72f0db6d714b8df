/*
 * Works out element rectangles on demand from the parent chain and keeps local positions in step
 * with the anchors. The base transform's local position is the stored truth; placedRef_ remembers
 * the anchor reference it was last placed from, and the anchored position is the difference.
 * Setters that alter a rectangle re-place the element where its reference may have moved, then
 * sync the subtree, because descendants' references depend on that rectangle. Syncing passes each
 * computed rectangle down instead of climbing to the root again for every element.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

// Recurses upwards through rect() until a parent is missing or has a plain transform; nothing is
// cached.
Rect RectTransform::parentRect() const {
    if (const RectTransform* p = parent() ? parent()->asRectTransform() : nullptr)
        return p->rect();
    return {};
}

glm::vec2 RectTransform::anchorReference() const {
    return anchorReferenceIn(parentRect());
}

glm::vec2 RectTransform::anchorReferenceIn(const Rect& pr) const {
    // The pivot picks a point between the anchors: anchors 0 and 1 with pivot 0.25 give 0.25,
    // which in a parent with x -100 and width 200 is -50.
    glm::vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

glm::vec2 RectTransform::anchoredPosition() const {
    glm::vec3 lp = localPosition();
    // Uses the remembered reference, not a fresh one, so the result stays right when the parent
    // has been resized but this element is not yet synced.
    return glm::vec2(lp.x, lp.y) - placedRef_;
}

glm::vec3 RectTransform::anchoredPosition3D() const {
    glm::vec2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::setAnchoredPosition(glm::vec2 value) {
    // The reference must be refreshed together with the position, or the next read would subtract
    // a stale one.
    placedRef_ = anchorReference();
    glm::vec3 lp = localPosition();
    setLocalPosition({placedRef_.x + value.x, placedRef_.y + value.y, lp.z});
}

void RectTransform::setAnchoredPosition3D(const glm::vec3& value) {
    placedRef_ = anchorReference();
    setLocalPosition({placedRef_.x + value.x, placedRef_.y + value.y, value.z});
}

void RectTransform::syncIn(const Rect& parent) {
    glm::vec2 now = anchorReferenceIn(parent);
    if (now == placedRef_)
        return;
    glm::vec3 lp = localPosition();
    // If the reference goes from 50 to 100, a local x of 60 becomes 110 and the anchored x stays
    // 10.
    glm::vec2 d = now - placedRef_;
    placedRef_ = now;
    setLocalPosition({lp.x + d.x, lp.y + d.y, lp.z});
}

void RectTransform::SyncChildren() {
    syncChildrenIn(rect());
}

// Top down: each rectangle is worked out once from its parent's (a sync moves an element but
// never changes a rectangle, so the parent's stays valid while its children are placed).
void RectTransform::syncChildrenIn(const Rect& mine) {
    for (Transform* child : children()) {
        if (RectTransform* rt = child ? child->asRectTransform() : nullptr) {
            rt->syncIn(mine);
            // Descends even when the child did not move, since stretched anchors may have changed
            // its size.
            rt->syncChildrenIn(rt->rectIn(mine));
        } else if (child) {
            // A plain transform has no rectangle to pass on, so the search for rect elements
            // restarts below it.
            SyncTree(child);
        }
    }
}

void RectTransform::SyncTree(Transform* root) {
    if (!root)
        return;
    if (RectTransform* rt = root->asRectTransform()) {
        const Rect parent = rt->parentRect();
        rt->syncIn(parent);
        rt->syncChildrenIn(rt->rectIn(parent));
        return;
    }
    for (Transform* child : root->children())
        SyncTree(child);
}

void RectTransform::setAnchorMin(glm::vec2 value) {
    setAnchors(value, anchorMax_);
}
void RectTransform::setAnchorMax(glm::vec2 value) {
    setAnchors(anchorMin_, value);
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    // The anchored position and size delta keep their numbers, so the element may move, and resize
    // if the anchor span changes.
    glm::vec2 a = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    setAnchoredPosition(a);
    SyncChildren();
}

void RectTransform::setPivot(glm::vec2 value) {
    glm::vec2 a = anchoredPosition();
    pivot_ = value;
    setAnchoredPosition(a);
    SyncChildren();
}

// Neither the pivot point nor the anchor reference depends on the size delta, so only the
// descendants need placing.
void RectTransform::setSizeDelta(glm::vec2 value) {
    sizeDelta_ = value;
    SyncChildren();
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

// Keeps the upper-right corner fixed. With position 0, size 100 and a centred pivot, moving the
// minimum from -50 to -30 gives size 80 and position 10, so the maximum stays 50.
void RectTransform::setOffsetMin(glm::vec2 value) {
    glm::vec2 offset = value - offsetMin();
    sizeDelta_ -= offset;
    setAnchoredPosition(anchoredPosition() + offset * (glm::vec2(1.0f) - pivot_));
    SyncChildren();
}

// The mirror case: the lower-left corner stays, so the pivot moves by its own fraction of the
// growth.
void RectTransform::setOffsetMax(glm::vec2 value) {
    glm::vec2 offset = value - offsetMax();
    sizeDelta_ += offset;
    setAnchoredPosition(anchoredPosition() + offset * pivot_);
    SyncChildren();
}

Rect RectTransform::rect() const {
    return rectIn(parentRect());
}

Rect RectTransform::rectIn(const Rect& pr) const {
    // A parent width of 400, anchors 0 to 1 and a size delta of -20 give 380; a centred pivot then
    // puts x at -190.
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1)
        return;
    Rect pr = parentRect();
    float parentLen = axis == 0 ? pr.width : pr.height;
    glm::vec2 sd = sizeDelta_;
    // Inverts rectIn: to be 100 wide when stretched across a parent of 400, the size delta becomes
    // -300.
    sd[axis] = size - parentLen * (anchorMax_[axis] - anchorMin_[axis]);
    setSizeDelta(sd);
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    Rect r = rect();
    out[0] = TransformPoint({r.xMin(), r.yMin(), 0.0f});
    out[1] = TransformPoint({r.xMin(), r.yMax(), 0.0f});
    out[2] = TransformPoint({r.xMax(), r.yMax(), 0.0f});
    out[3] = TransformPoint({r.xMax(), r.yMin(), 0.0f});
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    // Screen points lie on the canvas plane; bring the point into local space.
    glm::vec3 origin = InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    // The local direction of one unit of screen depth; the subtraction cancels the translation.
    glm::vec3 along = InverseTransformPoint({screenPoint.x, screenPoint.y, 1.0f}) - origin;
    glm::vec2 local(origin.x, origin.y);
    if (along.z != 0.0f) {
        // A tilted element: follow the screen's view line to the element's plane.
        float t = -origin.z / along.z;
        local = {origin.x + along.x * t, origin.y + along.y * t};
    }
    Rect r = rect();
    // An element with a zero or negative size is never hit.
    return r.width > 0.0f && r.height > 0.0f && r.Contains(local);
}

void RectTransform::OnParentChanged() {
    // The local position was set by the re-parenting; measure the anchored position from the
    // new parent's rectangle from now on.
    placedRef_ = anchorReference();
    SyncChildren();
}

// Also sets placedRef_, so later syncs have a real reference to measure from.
void RectTransform::OnCreated() {
    setAnchoredPosition({0.0f, 0.0f});
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(std::move(name), parent);
    if (auto* rt = GetRectTransform(go))
        rt->setAnchoredPosition({0.0f, 0.0f});
    return go;
}

// Accepts null, so callers can pass a lookup result straight in.
RectTransform* GetRectTransform(const GameObject* go) {
    return go && go->transform() ? go->transform()->asRectTransform() : nullptr;
}

RectTransform* GetRectTransform(const Component* c) {
    return c ? GetRectTransform(c->gameObject()) : nullptr;
}

}  // namespace engine
