/*
 * Turns a "/"-path into a control in the current scene and works it through the control's own
 * handlers. The path is split into names, then the trees under the scene roots are walked depth
 * first, testing the names from an object upwards. The action methods share one gate, which hands
 * back a usable control or fills in the refusal that they return unchanged. No lookup is kept
 * between calls, so each call sees the scene as it stands.
 */
#include "engine/ui/ui_test_driver.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

// The parts are views into the caller's path and must not outlive its text. "/A/B" sets anchored
// and gives A, B; "A//B" gives an empty middle part; "A/" gives just A, because the loop ends once
// nothing is left.
std::vector<std::string_view> split(std::string_view path, bool& anchored) {
    anchored = !path.empty() && path.front() == '/';
    if (anchored)
        path.remove_prefix(1);
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Compares from the last name upwards: for "Shop/Buy", t must be named Buy and its parent Shop.
// After the loop t is the parent of the first name's object, so null there means that the chain
// began at a root.
bool matches(const Transform* t, const std::vector<std::string_view>& parts, bool anchored) {
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!t || t->gameObject()->name() != parts[i])
            return false;
        t = t->parent();
    }
    return !anchored || t == nullptr;
}

// An active match ends the whole search, while an inactive one is only remembered and the walk
// goes on, below it too. A destroyed object hides its entire subtree.
void search(Transform* t, const std::vector<std::string_view>& parts, bool anchored,
            GameObject*& active, GameObject*& inactive) {
    if (active || t->isDestroyed())
        return;
    if (matches(t, parts, anchored)) {
        if (t->gameObject()->activeInHierarchy()) {
            active = t->gameObject();
            return;
        }
        if (!inactive)
            inactive = t->gameObject();
    }
    for (Transform* child : t->children())
        search(child, parts, anchored, active, inactive);
}

UIActionResult fail(std::string_view what, std::string_view path, const std::string& why) {
    return {false, std::string(what) + " '" + std::string(path) + "' failed: " + why};
}

// Common checks for a control at path; nullptr plus a filled result when refused.
template <class T>
T* control(std::string_view what, std::string_view path, const char* kind, UIActionResult& r) {
    GameObject* go = UITestDriver::FindIncludingInactive(path);
    if (!go) {
        r = fail(what, path, "no object at this path");
        return nullptr;
    }
    // The finder prefers active objects, so an inactive one here means that no active object
    // matched the path.
    if (!go->activeInHierarchy()) {
        r = fail(what, path, "the object is not active in the hierarchy");
        return nullptr;
    }
    T* c = go->GetComponent<T>();
    if (!c) {
        r = fail(what, path, std::string("the object has no ") + kind);
        return nullptr;
    }
    if (!c->enabled()) {
        r = fail(what, path, std::string("the ") + kind + " is disabled");
        return nullptr;
    }
    if (!c->interactable()) {
        r = fail(what, path, std::string("the ") + kind + " is not interactable");
        return nullptr;
    }
    if (!GroupsAllowInteraction(go)) {
        r = fail(what, path, "a canvas group above it is not interactable");
        return nullptr;
    }
    if (!GroupsBlockRaycasts(go)) {
        r = fail(what, path, "a canvas group above it does not block raycasts");
        return nullptr;
    }
    return c;
}

}  // namespace

GameObject* UITestDriver::FindIncludingInactive(std::string_view path) {
    bool anchored = false;
    auto parts = split(path, anchored);
    if (parts.empty())
        return nullptr;
    // Empty names are refused up front, so "A//B" finds nothing even if some object has an empty
    // name.
    for (auto p : parts)
        if (p.empty())
            return nullptr;
    GameObject* active = nullptr;
    GameObject* inactive = nullptr;
    for (GameObject* root : detail::sceneRoots())
        search(root->transform(), parts, anchored, active, inactive);
    return active ? active : inactive;
}

UIActionResult UITestDriver::PressButton(std::string_view path) {
    UIActionResult r;
    Button* b = control<Button>("Pressing button", path, "Button", r);
    if (!b)
        return r;
    // Passing the gate is not enough: the button has its own say, and its refusal is reported too.
    if (!b->Press())
        return fail("Pressing button", path, "the button refused the press");
    return {true, {}};
}

UIActionResult UITestDriver::ClickToggle(std::string_view path) {
    UIActionResult r;
    Toggle* t = control<Toggle>("Clicking toggle", path, "Toggle", r);
    if (!t)
        return r;
    // Success means that the click was delivered; the resulting state is not compared, unlike in
    // SetToggle.
    t->OnPointerClick();
    return {true, {}};
}

UIActionResult UITestDriver::SetToggle(std::string_view path, bool on) {
    UIActionResult r;
    Toggle* t = control<Toggle>("Setting toggle", path, "Toggle", r);
    if (!t)
        return r;
    if (t->isOn() != on)
        t->OnPointerClick();
    // Read again after the click, because a toggle that was on may still be on when its group
    // forbids switching off.
    if (t->isOn() != on)
        return fail("Setting toggle", path, "its group keeps it on (switching off is not allowed)");
    return {true, {}};
}

UIActionResult UITestDriver::TypeText(std::string_view path, const std::string& text,
                                      bool endEdit) {
    UIActionResult r;
    InputField* f = control<InputField>("Typing into field", path, "InputField", r);
    if (!f)
        return r;
    // Checked before activation, so a refused field never gains focus from this call.
    if (f->readOnly)
        return fail("Typing into field", path, "the field is read-only");
    f->ActivateInputField();
    f->setText(text);
    if (endEdit)
        f->DeactivateInputField();
    return {true, {}};
}

}  // namespace engine
