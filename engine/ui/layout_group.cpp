/*
 * Places a group's active rect children in a row or column by writing their anchors, size delta
 * and anchored position. Both directions share one routine, which maps width and height to a main
 * axis, along which children follow one another, and a cross axis. It measures the children, hands
 * out spare space, then walks them with a running position. No results are kept in the group, so a
 * run starts from the children's current rectangles.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// 0 start, 0.5 centre, 1 end along x (left to right) and y (top to bottom).
glm::vec2 alignmentFactors(TextAnchor a) {
    // The enum is read as rows of three: value 5 is column 2, row 1, giving (1, 0.5).
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace

void LayoutGroup::CalculateLayout() {
    RectTransform* self = GetRectTransform(gameObject());
    if (!self)
        return;
    std::vector<RectTransform*> items;
    for (Transform* child : self->children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt && !rt->isDestroyed() && rt->gameObject()->activeSelf())
            items.push_back(rt);
    }
    if (reverseArrangement)
        std::reverse(items.begin(), items.end());
    Rect r = self->rect();
    float innerW = r.width - static_cast<float>(padding.left + padding.right);
    float innerH = r.height - static_cast<float>(padding.top + padding.bottom);
    int main = vertical_ ? 1 : 0;
    int cross = 1 - main;
    float innerMain = vertical_ ? innerH : innerW;
    float innerCross = vertical_ ? innerW : innerH;
    bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    std::vector<glm::vec2> sizes;
    float total = 0.0f;
    for (RectTransform* rt : items) {
        glm::vec2 s(rt->rect().width, rt->rect().height);
        sizes.push_back(s);
        total += s[main];
    }
    // The empty case is split off because size() - 1 is unsigned and would wrap to a huge number.
    float gaps = items.empty() ? 0.0f : spacing * static_cast<float>(items.size() - 1);
    float free = innerMain - total - gaps;
    // With 300 inside, children of 100 and 80 and a gap of 20, free is 100 and each child grows by
    // 50.
    if (controlMain && expandMain && !items.empty() && free > 0.0f) {
        float extra = free / static_cast<float>(items.size());
        for (auto& s : sizes)
            s[main] += extra;
        free = 0.0f;
    }
    if (controlCross && expandCross) {
        for (auto& s : sizes)
            s[cross] = innerCross;
    }
    glm::vec2 align = alignmentFactors(childAlignment);
    float alignMain = vertical_ ? align.y : align.x;
    float alignCross = vertical_ ? align.x : align.y;
    // Children too long for the group start at the leading padding whatever the alignment, and run
    // past the far end.
    float pos = std::max(free, 0.0f) * alignMain;
    for (std::size_t i = 0; i < items.size(); ++i) {
        RectTransform* rt = items[i];
        glm::vec2 s = sizes[i];
        // Offsets from the group's top-left corner, x to the right, y downwards.
        float crossOffset = (innerCross - s[cross]) * alignCross;
        float x = static_cast<float>(padding.left) + (vertical_ ? crossOffset : pos);
        float y = static_cast<float>(padding.top) + (vertical_ ? pos : crossOffset);
        // With both anchors on one point the size delta is the whole size. Writing only what
        // differs spares the child's subtree a sync on every frame.
        if (rt->anchorMin() != glm::vec2(0.0f, 1.0f) || rt->anchorMax() != glm::vec2(0.0f, 1.0f))
            rt->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        if (rt->sizeDelta() != s)
            rt->setSizeDelta(s);
        glm::vec2 p = rt->pivot();
        // Position of the pivot with y turned upwards: x 10, y 20, size 100 by 40 and a centred
        // pivot give (60, -40).
        glm::vec2 anchored(x + p.x * s.x, -(y + (1.0f - p.y) * s.y));
        if (rt->anchoredPosition() != anchored)
            rt->setAnchoredPosition(anchored);
        pos += s[main] + spacing;
    }
}

}  // namespace engine
