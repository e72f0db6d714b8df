/*
 * Builds the options dialog and the nickname picker in code and hands each created part to the
 * dialog's component. Both builders follow the same order: make the shell, add the component to
 * its root, fill the component's references, and switch the root on last. Small helpers make the
 * toggles and the name fields that the builders need.
 */
#include "ui/option/option_dialogs.h"

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/option/ref_input_field.h"
#include "ui/option/ui_dialog_name_pick.h"
#include "ui/option/ui_option.h"

namespace {

using namespace dialogshell;

// The checkmark is handed over as the toggle's graphic, the part that shows whether it is on.
engine::Toggle* makeToggle(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    go->AddComponent<engine::Image>();
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->graphic = MakeImage("Checkmark", go->transform());
    return toggle;
}

// A name field: the typed name and the server's texts are shown as they stand.
engine::InputField* makeNameField(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    go->AddComponent<engine::Image>();
    engine::Text* text = MakeText("Text", go->transform());
    // With rich text on, tags typed into a name would be read as formatting and vanish from view.
    text->supportRichText = false;
    engine::Text* placeholder = MakeText("Placeholder", go->transform());
    auto* field = go->AddComponent<engine::InputField>();
    field->textComponent = text;
    field->placeholder = placeholder;
    return field;
}

void makeOptions(engine::Transform* parent) {
    Shell shell = MakeShell("UIOption", parent);
    engine::Transform* panel = shell.panel->transform();
    auto* option = shell.root->AddComponent<UIOption>();
    option->Dialog = shell.panelImage;
    option->uiMusicToggle = makeToggle("Music", panel);
    option->uiSoundToggle = makeToggle("Sound", panel);
    option->shadowButton = MakeButton("Shadows", panel);
    // The label is a child of the button and is kept separately, so the dialog can change its
    // words.
    option->shadowText = MakeText("Text", option->shadowButton->transform());
    option->if_Name = makeNameField("Name", panel);
    option->txt_nameChangeError = MakePlainText("NameError", panel);
    option->urlButton = MakeButton("WebPage", panel);
    option->logoutButton = MakeButton("Logout", panel);
    option->closeButton = MakeButton("Close", panel);
    shell.root->SetActive(true);
}

// The picker's Awake wires the buttons it finds, so they must be set by the time it runs. Awake
// also switches the root off again, which keeps the picker hidden after it is built.
void makeNamePick(engine::Transform* parent) {
    Shell shell = MakeShell("UIDialogNamePick", parent);
    engine::Transform* panel = shell.panel->transform();
    auto* pick = shell.root->AddComponent<UIDialogNamePick>();
    pick->Dialog = shell.panelImage;
    engine::GameObject* titlebar = engine::CreateUIObject("Titlebar", panel);
    pick->trTitlebar = engine::GetRectTransform(titlebar);
    pick->Title = MakeText("Title", titlebar->transform());
    pick->Message = MakePlainText("Message", panel);
    engine::InputField* field = makeNameField("Input", panel);
    // The holder sits on the same object as the field and refers to the field's own text, so both
    // see the same name.
    auto* input = field->gameObject()->AddComponent<REFInputField>();
    input->field = field;
    input->Current = field->textComponent;
    // makeNameField returns only the field, so the placeholder is found by its child name. The
    // name must match the one given there, as the result of Find is used directly.
    input->Placeholder =
        field->transform()->Find("Placeholder")->gameObject()->GetComponent<engine::Text>();
    pick->inputField = input;
    // Awake ties b_btn to keeping the name and b_btn2 to taking the typed one; swapping these two
    // lines would swap what the buttons do.
    pick->b_btn = MakeButton("Keep", panel);
    pick->b_btn2 = MakeButton("Take", panel);
    shell.root->SetActive(true);
}

}  // namespace

// Nothing is returned: the picker registers itself as UIDialogNamePick::instance when it wakes.
void CreateOptionScreens(engine::Transform* parent) {
    makeOptions(parent);
    makeNamePick(parent);
}
