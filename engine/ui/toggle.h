#pragma once
// Toggle and ToggleGroup. In a group at most one toggle is on; turning one on turns the
// others off. Without allowSwitchOff the group keeps its last toggle on: turning it off alone
// is refused. SetIsOnWithoutNotify changes the state (the group's included) without calling
// any onValueChanged listener.
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
  public:
    UIEvent<bool> onValueChanged;
    // The check mark: enabled exactly while the toggle is on.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void setIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.get(); }
    // Joins a group (nullptr leaves it). A toggle that is on turns the group's others off.
    void setGroup(ToggleGroup* group);

    // A click flips the toggle (when active and interactable).
    bool OnPointerClick() override;

    void OnDestroy() override;

  private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void applyGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> toggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns every other member off because toggle went on.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
