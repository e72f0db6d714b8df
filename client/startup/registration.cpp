/*
 * Handles the buttons of the registration screen by flipping objects between shown and hidden, or
 * by loading the intro.
 */
#include "client/startup/registration.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/graphic.h"

void REGPanel::TermsAccepted() {
    b_termsAccepted = !b_termsAccepted;
    if (go_TermsCheck)
        go_TermsCheck->SetActive(b_termsAccepted);
}

void REGPanel::RegistrationAccepted() {
    engine::SceneManager::LoadScene("Intro");
}

// Each panel is flipped on its own, so they alternate only if they start in opposite states.
void REGUI::SwitchPanels() {
    if (go_RegistrationPanel)
        go_RegistrationPanel->SetActive(!go_RegistrationPanel->activeSelf());
    if (go_LoginPanel)
        go_LoginPanel->SetActive(!go_LoginPanel->activeSelf());
    if (txt_Switch)
        txt_Switch->setText(go_LoginPanel && go_LoginPanel->activeSelf() ? "Regisztráció"
                                                                         : "Belépés");
}
