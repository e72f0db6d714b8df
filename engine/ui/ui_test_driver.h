#pragma once
// Drives controls by their "/"-path for tests, the way a player's tap would: a press is
// refused, with a message naming the path, when the object is missing or inactive in the
// hierarchy, has no such control, or the control is disabled, not interactable, or under a
// canvas group that stops interaction or pointer blocking.
//
//   auto r = UITestDriver::PressButton("Canvas/Shop/ButtonBuy");
//   ASSERT_TRUE(r) << r.message;
//
// A path is a chain of names, each the parent of the next ("Canvas/Shop/ButtonBuy"); the
// first name may be any object's (a leading "/" makes it a root).
#include <string>
#include <string_view>

namespace engine {

class GameObject;

struct UIActionResult {
    bool ok = false;
    std::string message;  // why it failed, naming the path
    explicit operator bool() const { return ok; }
};

class UITestDriver {
  public:
    static UIActionResult PressButton(std::string_view path);
    // Flips the toggle, as a tap does (listeners run).
    static UIActionResult ClickToggle(std::string_view path);
    // Taps the toggle only when it is not already in the wanted state.
    static UIActionResult SetToggle(std::string_view path, bool on);
    // Focuses the field, replaces its text (onValueChanged) and, with endEdit, ends editing
    // (onEndEdit).
    static UIActionResult TypeText(std::string_view path, const std::string& text,
                                   bool endEdit = true);
    // Finds an object by path, inactive ones included (active matches first).
    static GameObject* FindIncludingInactive(std::string_view path);
};

}  // namespace engine
