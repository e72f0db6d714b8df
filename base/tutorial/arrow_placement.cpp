#include "base/tutorial/arrow_placement.h"

#include <cfenv>
#include <cmath>

namespace {

// 0, 0.5 and 1 are the pivots the arrow knows on an axis; any other gives `other`.
float byPivot(float pivot, float atZero, float atHalf, float atOne, float other = 0.0f) {
    if (pivot == 0.0f)
        return atZero;
    if (pivot == 0.5f)
        return atHalf;
    if (pivot == 1.0f)
        return atOne;
    return other;
}

// The offset that centres the arrow along an axis of the control.
float centring(float pivot, float size) {
    if (pivot == 0.0f)
        return size / 2.0f;
    if (pivot == 1.0f)
        return -size / 2.0f;
    return 0.0f;
}

}  // namespace

float RoundPivot(float value) {
    // Ties to even, whatever rounding mode the caller left behind.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double tenths = std::nearbyint(static_cast<double>(value) * 10.0);
    std::fesetround(previous);
    return static_cast<float>(tenths / 10.0);
}

ArrowPlacement PlaceArrowBeside(int place, glm::vec2 pivot, glm::vec2 size) {
    const float px = RoundPivot(pivot.x);
    const float py = RoundPivot(pivot.y);
    const float w = size.x;
    const float h = size.y;
    const float cx = centring(px, w);
    const float cy = centring(py, h);
    ArrowPlacement out;
    switch (place) {
        case TutorialObject::eAP_LEFT:
            out = {true, {byPivot(px, 0.0f, -w / 2.0f, -w), cy}, 90.0f};
            break;
        case TutorialObject::eAP_RIGHT:
            out = {true, {byPivot(px, w, w / 2.0f, 0.0f), cy}, -90.0f};
            break;
        case TutorialObject::eAP_TOP:
            out = {true, {cx, byPivot(py, h, h / 2.0f, 0.0f)}, 0.0f};
            break;
        case TutorialObject::eAP_BOTTOM:
            out = {true, {cx, byPivot(py, 0.0f, -h / 2.0f, -h)}, 180.0f};
            break;
        default:
            break;
    }
    return out;
}
