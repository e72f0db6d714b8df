#pragma once
// The registration screen. No road of the game leads to it; its handlers are bound to its
// buttons only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

class REGPanel : public engine::Component {
  public:
    engine::Ref<engine::InputField> if_Mail;
    engine::Ref<engine::InputField> if_Age;
    engine::Ref<engine::InputField> if_Country;
    engine::Ref<engine::InputField> if_Password;
    engine::Ref<engine::InputField> if_PasswordAgain;
    // The terms check mark.
    engine::Ref<engine::GameObject> go_TermsCheck;
    bool b_termsAccepted = false;

    // Toggles the terms check mark.
    void TermsAccepted();
    // Loads "Intro".
    void RegistrationAccepted();
    void FacebookRegistration() {}
};

class REGUI : public engine::Component {
  public:
    engine::Ref<engine::GameObject> go_RegistrationPanel;
    engine::Ref<engine::GameObject> go_LoginPanel;
    engine::Ref<engine::Text> txt_Switch;

    // Toggles the two panels; the caption reads "Regisztráció" while the log-in panel is shown
    // and "Belépés" otherwise.
    void SwitchPanels();
};

class REGLogin : public engine::Component {};

class REFInputField : public engine::Component {
  public:
    std::string currentText;
    std::string placeholderText;
};
