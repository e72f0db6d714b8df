/*
 * Finds the screen elements under a point and turns mouse presses, drags and releases into clicks,
 * scrolling and focus. A ray cast gathers the root canvases, sorts them into draw order, walks
 * each tree and reverses the hits. Update casts once on the press, to remember the control and
 * scroll area under the pointer, and again on the release, to check that the same control is still
 * there. The enabled event systems share one list, whose last entry is the current one.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// Kept in order of enabling, the latest at the end.
std::vector<Ref<EventSystem>>& systems() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}

void findRootCanvases(Transform* t, std::vector<Canvas*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf())
        return;
    for (Canvas* c : go->GetComponents<Canvas>()) {
        if (c->enabled() && c->isRootCanvas()) {
            out.push_back(c);
            return;  // nested canvases are walked from their root
        }
    }
    for (Transform* child : t->children())
        findRootCanvases(child, out);
}

bool raycasterOn(const GameObject* canvasObject) {
    for (GraphicRaycaster* r : canvasObject->GetComponents<GraphicRaycaster>())
        if (r->enabled())
            return true;
    return false;
}

// Appends hits in draw order: an object's own graphics, then its children. The draw index runs on
// through all canvases and also counts enabled graphics that cannot be hit, so it is a place in
// the draw order and not in the hit list.
void castTree(Transform* t, Canvas* nearest, glm::vec2 point, int& drawIndex,
              std::vector<RaycastResult>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf())
        return;
    for (Canvas* c : go->GetComponents<Canvas>())
        if (c->enabled())
            nearest = c;
    // Asks only the nearest enabled canvas, so a nested canvas without its own raycaster catches
    // nothing even when its root has one.
    bool casting = nearest && raycasterOn(nearest->gameObject());
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->enabled())
            continue;
        int index = drawIndex++;
        if (!casting || !g->raycastTarget)
            continue;
        RectTransform* rt = GetRectTransform(go);
        if (!rt || !rt->ContainsScreenPoint(point))
            continue;
        if (!GroupsBlockRaycasts(go))
            continue;
        out.push_back({go, g, nearest, index, point});
    }
    for (Transform* child : t->children())
        castTree(child, nearest, point, drawIndex, out);
}

ScrollRect* findScrollRect(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->gameObject()->GetComponent<ScrollRect>())
            if (s->enabled())
                return s;
    }
    return nullptr;
}

}  // namespace

std::vector<RaycastResult> RaycastAllUI(glm::vec2 point) {
    std::vector<Canvas*> canvases;
    for (GameObject* root : detail::sceneRoots())
        findRootCanvases(root->transform(), canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
    std::vector<RaycastResult> hits;
    int drawIndex = 0;
    for (Canvas* c : canvases) {
        // Fits the canvas before testing rectangles, so a screen size changed since its last late
        // update is already taken into account.
        c->Refresh();
        castTree(c->transform(), c, point, drawIndex, hits);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Selectable* FindClickTarget(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
            if (s->enabled())
                return s;
    }
    return nullptr;
}

EventSystem* EventSystem::current() {
    auto& list = systems();
    // Handles whose object is gone read as null; dropping them makes the last entry a live system.
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const Ref<EventSystem>& r) { return !r; }),
        list.end());
    return list.empty() ? nullptr : list.back().get();
}

void EventSystem::OnEnable() {
    // Taking out an existing entry first avoids duplicates and moves a system enabled again to the
    // end.
    OnDisable();
    systems().emplace_back(this);
}

void EventSystem::OnDisable() {
    auto& list = systems();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<EventSystem>& r) { return !r || r.get() == this; }),
               list.end());
}

bool EventSystem::IsPointerOverGameObject() const {
    // With neither a mouse nor a touch there is no pointer, whatever position the input reports.
    if (!Input::mousePresent() && Input::touchCount() == 0)
        return false;
    return !RaycastAllUI(Input::mousePosition()).empty();
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == fingerId)
            return !RaycastAllUI(t.position).empty();
    }
    return false;
}

void EventSystem::Update() {
    glm::vec2 pos = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        auto hits = RaycastAllUI(pos);
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
        pressed_ = FindClickTarget(top);
        // Both targets come from the same hit, so a button inside a scroll area can still become
        // either a click or a drag.
        dragScroll_ = findScrollRect(top);
        pressPosition_ = lastPosition_ = pos;
        dragging_ = false;
        if (InputField* f = focused_.get()) {
            if (pressed_.get() != f) {
                // Editing ends on the press, not the release. The handle is cleared before the
                // call because that call runs the onEndEdit listeners.
                focused_.reset();
                f->DeactivateInputField();
            }
        }
    } else if (Input::GetMouseButton(0)) {
        if (!dragging_ && dragScroll_ && Vector2::Distance(pos, pressPosition_) > dragThreshold) {
            dragging_ = true;
            pressed_.reset();  // a drag is no click
            // The first scroll covers the whole way since the press, so the content catches up
            // with the pointer. With a threshold of 10, a press at x = 100 moved to 112 scrolls by
            // 12, and a next frame at 115 by 3.
            if (ScrollRect* s = dragScroll_.get())
                s->Scroll(pos - pressPosition_);
        } else if (dragging_) {
            if (ScrollRect* s = dragScroll_.get())
                s->Scroll(pos - lastPosition_);
        }
        lastPosition_ = pos;
    }
    // A separate test, not another else branch, so a press and release reported in one frame still
    // make a click.
    if (Input::GetMouseButtonUp(0)) {
        Selectable* pressed = pressed_.get();
        // All press state is cleared before the early returns and the click, so nothing carries
        // over to the next press and click listeners see no pressed control.
        pressed_.reset();
        dragScroll_.reset();
        dragging_ = false;
        if (!pressed)
            return;
        auto hits = RaycastAllUI(pos);
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
        if (FindClickTarget(top) != pressed)
            return;
        // Click listeners may destroy the control, so after the call it is reached through this
        // handle and not the raw pointer.
        Ref<Selectable> keep(pressed);
        if (pressed->OnPointerClick()) {
            if (auto* field = dynamic_cast<InputField*>(keep.get()))
                focused_ = field;
        }
    }
}

}  // namespace engine
