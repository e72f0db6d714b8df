/*
 * Turns the placement of a content rectangle within a view into normalised positions and back. The
 * scroll position is not stored: reads measure both rectangles afresh, so moving or resizing
 * either by other means is picked up. Writes shift the content's anchored position and then report
 * the newly measured position to listeners.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get())
        return v;
    return GetRectTransform(gameObject());
}

// Corners go through world space into view space, so the content's scale counts; fmin and fabs
// cope with a mirrored axis. On false the outputs are left unset.
bool ScrollRect::measure(int axis, float& cMin, float& cSize, float& vMin, float& vSize) const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v)
        return false;
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    glm::vec3 lo = v->InverseTransformPoint(corners[0]);
    glm::vec3 hi = v->InverseTransformPoint(corners[2]);
    cMin = std::fmin(lo[axis], hi[axis]);
    cSize = std::fabs(hi[axis] - lo[axis]);
    Rect r = v->rect();
    vMin = axis == 0 ? r.xMin() : r.yMin();
    vSize = axis == 0 ? r.width : r.height;
    return true;
}

float ScrollRect::normalized(int axis) const {
    float cMin, cSize, vMin, vSize;
    if (!measure(axis, cMin, cSize, vMin, vSize))
        return 0.0f;
    float hidden = cSize - vSize;
    // Content that fits has no range to divide by, so the answer is just 1 or 0, by whether it
    // starts before the view does.
    if (hidden <= 1e-4f)
        return vMin > cMin + 1e-4f ? 1.0f : 0.0f;
    // A view minimum of -50, content minimum of -150 and 300 hidden give 1/3.
    return (vMin - cMin) / hidden;
}

void ScrollRect::setNormalized(int axis, float v) {
    float cMin, cSize, vMin, vSize;
    if (!measure(axis, cMin, cSize, vMin, vSize))
        return;
    if (std::isnan(v))
        v = 0.0f;
    float hidden = cSize - vSize;
    if (hidden < 0.0f)
        hidden = 0.0f;
    // The inverse of normalized(): with a view minimum of -50, 300 hidden and v 0.5, the content
    // must start at -200. v is not clamped, so values outside 0 to 1 push the content past its
    // ends.
    float desiredMin = vMin - v * hidden;
    float delta = desiredMin - cMin;
    // Already in place: listeners are not called.
    if (std::fabs(delta) < 1e-6f)
        return;
    RectTransform* c = content.get();
    glm::vec2 a = c->anchoredPosition();
    a[axis] += delta;
    c->setAnchoredPosition(a);
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const {
    return normalized(0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return normalized(1);
}
void ScrollRect::setHorizontalNormalizedPosition(float v) {
    setNormalized(0, v);
}
void ScrollRect::setVerticalNormalizedPosition(float v) {
    setNormalized(1, v);
}
glm::vec2 ScrollRect::normalizedPosition() const {
    return {normalized(0), normalized(1)};
}

void ScrollRect::setNormalizedPosition(glm::vec2 v) {
    // Each axis reports on its own, so listeners may run twice, the first time with the old y.
    setNormalized(0, v.x);
    setNormalized(1, v.y);
}

void ScrollRect::Scroll(glm::vec2 delta) {
    RectTransform* c = content.get();
    if (!c)
        return;
    glm::vec2 a = c->anchoredPosition();
    if (horizontal)
        a.x += delta.x;
    if (vertical)
        a.y += delta.y;
    // The move is not limited to the content's ends, and listeners run even if both axes are
    // disabled.
    c->setAnchoredPosition(a);
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
