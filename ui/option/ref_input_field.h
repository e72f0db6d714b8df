#pragma once
// REFInputField: the nickname picker's input as a plain holder: the input field, the text it
// shows (`Current`) and its `Placeholder`. Main thread.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

class REFInputField : public engine::Component {
  public:
    engine::Ref<engine::InputField> field;
    engine::Ref<engine::Text> Current;
    engine::Ref<engine::Text> Placeholder;

    // What the player typed: the field's text (the shown text without a field).
    std::string typed() const;
    void setTyped(const std::string& text);
};
