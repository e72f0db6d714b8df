/*
 * Fits root canvases to the screen, and combines the canvas group settings found on an object and
 * its ancestors. Refresh does the fitting. It runs on waking and on each late update, and ray
 * casts and canvas scalers call it too, so it writes only values that differ. The group queries
 * share one upward walk; ray casts use the blocking one and drawn colours the alpha.
 */
#include "engine/ui/canvas.h"

#include <atomic>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> gCanvasCounter{0};
}

void Canvas::Awake() {
    creationIndex_ = ++gCanvasCounter;
    Refresh();
}

void Canvas::LateUpdate() {
    Refresh();
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform()->parent();
    // The search starts at the parent, so the canvas cannot find itself.
    return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            top = c;
    }
    return top;
}

void Canvas::Refresh() {
    RectTransform* rt = GetRectTransform(gameObject());
    if (!rt)
        return;
    // Reset first, so a canvas that has since been nested, moved to world space or left without
    // its scaler reports 1 and not its old factor.
    scaleFactor_ = 1.0f;
    bool refit = false;
    if (renderMode != RenderMode::WorldSpace && isRootCanvas()) {
        const glm::vec2 screen(static_cast<float>(Screen::width()),
                               static_cast<float>(Screen::height()));
        if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
            scaleFactor_ = scaler->ScaleFactorFor(screen.x, screen.y);
        // With the default scaler, a 2560 x 1440 screen gives a factor of about 1.333 and a
        // rectangle of 1920 x 1080 units.
        const glm::vec2 size = screen / scaleFactor_;
        if (rt->anchorMin() != glm::vec2(0.0f) || rt->anchorMax() != glm::vec2(0.0f)) {
            rt->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            refit = true;
        }
        if (rt->pivot() != glm::vec2(0.5f)) {
            rt->setPivot({0.5f, 0.5f});
            refit = true;
        }
        if (rt->sizeDelta() != size) {
            rt->setSizeDelta(size);
            refit = true;
        }
        // In screen pixels, not canvas units. The pivot is the middle, so on that screen the
        // centre (1280, 720) less half the scaled size puts the lower left corner at the origin.
        glm::vec3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
        // Under a parent these values would be relative to it, so only the anchors, pivot and size
        // are fitted there.
        if (rt->parent() == nullptr) {
            if (rt->localPosition() != centre)
                rt->setLocalPosition(centre);
            if (rt->localRotation() != glm::quat(1, 0, 0, 0))
                rt->setLocalRotation({1, 0, 0, 0});
            if (rt->localScale() != glm::vec3(scaleFactor_))
                rt->setLocalScale(glm::vec3(scaleFactor_));
        }
    }
    // The setters keep the subtrees below the rectangles they change; the walk over the whole
    // tree is for the first fit and the refits (a frame without either would find nothing).
    if (synced_ && !refit)
        return;
    rt->SyncChildren();
    synced_ = true;
}

void CanvasGroup::setAlpha(float value) {
    alpha_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

namespace {

// Visits enabled groups from the object upwards. The stop takes effect only after the whole object
// is done, so other groups beside the one that ignores its parents still count. A null object
// visits none, which leaves the queries at true or 1.
template <class F>
void forGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            f(*g);
            if (g->ignoreParentGroups)
                stop = true;
        }
        if (stop)
            return;
    }
}

}  // namespace

bool GroupsAllowInteraction(const GameObject* go) {
    bool ok = true;
    forGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool GroupsBlockRaycasts(const GameObject* go) {
    bool ok = true;
    forGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

float GroupsAlpha(const GameObject* go) {
    float a = 1.0f;
    forGroups(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

}  // namespace engine
