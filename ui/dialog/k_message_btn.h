#pragma once
// KMessageBtn: the faces of the message box's action button. The gem face (a group with a gem
// icon and a child text "GemText") serves paying with gems, the gold face (child text
// "GoldText") the attack and the training offers, the plain text every other behaviour.
// Main thread.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class KMessageBtn : public engine::Component {
  public:
    // Shows the face the behaviour (a UIDialogMessage::eButtonBehaviour value) asks for and
    // writes the text on it; a face without its text child gets no text.
    void updateButtonText(const std::string& text, int behave);

    engine::Ref<engine::GameObject> go_WithGem;
    engine::Ref<engine::GameObject> go_WithGold;
    engine::Ref<engine::Text> btn_text;
};
