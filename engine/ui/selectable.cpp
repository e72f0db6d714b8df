/*
 * Implements the press and state rules of buttons, toggles and toggle groups. A click passes the
 * active and interactable checks before it runs listeners or flips a toggle. Toggle changes go
 * through Toggle::Set, which asks the group's rule before switching off and tells the group after
 * switching on; the group then calls Set on the other members. That call back ends there, because
 * switching off does not notify the group.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/toggle.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && GroupsAllowInteraction(gameObject());
}

Color Selectable::transitionColor() const {
    Color c = IsInteractable() ? colors.normalColor : colors.disabledColor;
    float m = colors.colorMultiplier;
    // The multiplier scales alpha as well, and the result is not clamped.
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::Awake() {
    // A target assigned before Awake is kept.
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

bool Button::Press() {
    if (!IsActive() || !IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

// ---- Toggle ----

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value)
        return;
    ToggleGroup* g = group_.get();
    if (!value && g && !g->allowSwitchOff) {
        // The group must keep one toggle on: refuse when this is the only one.
        bool other = false;
        for (Toggle* t : g->toggles())
            other = other || (t != this && t->isOn_);
        if (!other)
            return;
    }
    // The state changes before the group is told, so listeners of the toggles being switched off
    // already see this one on. Their callbacks run before this toggle's own.
    isOn_ = value;
    applyGraphic();
    if (value && g)
        g->NotifyToggleOn(this, notify);
    // Passes the current state, which another toggle's listener may have changed since.
    if (notify)
        onValueChanged.Invoke(isOn_);
}

void Toggle::applyGraphic() {
    if (Graphic* g = graphic.get())
        g->setEnabled(isOn_);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (group_.get() == group)
        return;
    // Leaving skips the keep-one-on rule, so the old group can end up with no toggle on.
    if (ToggleGroup* old = group_.get())
        old->UnregisterToggle(this);
    group_ = group;
    if (group) {
        group->RegisterToggle(this);
        // The newcomer wins. Toggles start on, so three fresh ones joining in turn leave only the
        // third on.
        if (isOn_)
            group->NotifyToggleOn(this, true);
    }
}

bool Toggle::OnPointerClick() {
    if (!IsActive() || !IsInteractable())
        return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get())
        g->UnregisterToggle(this);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn())
            return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn())
            out.push_back(t);
    return out;
}

// Returns a separate list without expired references, so callers can loop over it while listeners
// join or leave the group.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.get())
            out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool keep = allowSwitchOff;
    // Without this the last toggle still on would refuse to go off.
    allowSwitchOff = true;
    for (Toggle* t : toggles())
        t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;  // the others may go off: one stays on
    for (Toggle* t : toggles()) {
        if (t != toggle)
            t->Set(false, sendCallback);
    }
    allowSwitchOff = keep;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle)
        return;
    // Registering twice has no effect, so a toggle is listed once.
    for (const auto& r : toggles_)
        if (r.get() == toggle)
            return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Expired references are dropped in the same pass.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r || r.get() == toggle; }),
                   toggles_.end());
}

}  // namespace engine
