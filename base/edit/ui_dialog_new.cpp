/*
 * Edits the header values of a map in four text fields and writes them to the editor scene when Ok
 * is pressed. Show first fills the fields, with defaults for a new map or from SceneEdit for the
 * current one, and records the mode that OnOk later acts on. Until OnOk has accepted every field
 * the scene is untouched; the text lives only in the input fields. CreateNewMapDialog must have
 * built the dialog before Show can open it.
 */
#include "base/edit/ui_dialog_new.h"

#include "base/edit/edit_definitions.h"
#include "base/edit/map_file.h"
#include "base/edit/scene_edit.h"
#include "engine/core/game_object.h"
#include "engine/core/number_format.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

// A field that was never assigned reads as empty text, so OnOk needs no null checks of its own.
std::string fieldText(const engine::Ref<engine::InputField>& field) {
    return field ? field->text() : std::string();
}

void setField(const engine::Ref<engine::InputField>& field, const std::string& text) {
    if (field)
        field->SetTextWithoutNotify(text);
}

// Leaves the dialog open, since it never calls Hide. It returns void so that OnOk can report and
// leave in a single return statement.
void refuse(const std::string& message) {
    engine::Log::warning("UIDialogNew: " + message);
    UIDialogMessage::Show(message, "Ok", std::string("Error"), UIDialogMessage::eBB_CLOSE);
}

}  // namespace

void UIDialogNew::Show(bool bNew) {
    UIDialogNew* dialog = instance.get();
    if (!dialog) {
        engine::Log::warning("UIDialogNew: no map header dialog in the scene");
        return;
    }
    dialog->fill(bNew);
    dialog->ShowProcess();
}

void UIDialogNew::Hide() {
    if (UIDialogNew* dialog = instance.get())
        dialog->_Hide();
}

void UIDialogNew::fill(bool bNew) {
    bModeNew = bNew;
    SceneEdit* scene = SceneEdit::instance.get();
    // Without a scene there is nothing to read, so edit mode falls back to the new-map defaults
    // and differs only in its title.
    if (bNew || !scene) {
        if (textTitle)
            textTitle->setText(bNew ? "New Map" : "Edit Map");
        setField(IFMapName, "");
        setField(IFMapLevel, "1");
        setField(IFMapGold, "0");
        setField(IFMapElixir, "0");
        return;
    }
    if (textTitle)
        textTitle->setText("Edit Map");
    setField(IFMapName, scene->Filename);
    setField(IFMapLevel, std::to_string(scene->TownHallLevel));
    // Amounts are shown grouped, 1234 as "1,234", and OnOk has to parse that same form back when
    // the user leaves the field alone.
    setField(IFMapGold, engine::FormatGrouped(scene->Gold));
    setField(IFMapElixir, engine::FormatGrouped(scene->Elixir));
}

// Checks name, level, gold and elixir in that order and stops at the first failure, so one press
// shows at most one message. All four are parsed into locals before the first write, which keeps a
// half-accepted header out of the scene.
void UIDialogNew::OnOk() {
    engine::Log::info("UIDialogNew::OnOk" + gameObject()->name());
    SceneEdit* scene = SceneEdit::instance.get();
    if (!scene)
        return;
    const std::string name = fieldText(IFMapName);
    // An empty name passes unchecked, so a map may be left unnamed.
    if (!name.empty() && !edit::IsValidMapName(name))
        return refuse("\"" + name + "\" is not a map name");
    const auto level = edit::ParseMapInteger(fieldText(IFMapLevel));
    // The test for a missing value comes first because *level may only be read when the text
    // parsed.
    if (!level || !edit::IsTownHallLevel(CurrentDeckKinds(), *level))
        return refuse("\"" + fieldText(IFMapLevel) + "\" is not a town hall level");
    const auto gold = edit::ParseMapNumber(fieldText(IFMapGold));
    if (!gold)
        return refuse("\"" + fieldText(IFMapGold) + "\" is not an amount of gold");
    const auto elixir = edit::ParseMapNumber(fieldText(IFMapElixir));
    if (!elixir)
        return refuse("\"" + fieldText(IFMapElixir) + "\" is not an amount of elixir");
    // Reset clears the header, so it has to come before the assignments below or it would wipe
    // them. In edit mode it is skipped, and only the header values change here.
    if (bModeNew)
        scene->Reset(*level);
    scene->Filename = name;
    scene->TownHallLevel = *level;
    scene->Gold = *gold;
    scene->Elixir = *elixir;
    scene->UpdateUI();
    Hide();
}

// This handler and the three after it only log. OnOk reads the fields itself, so finishing an edit
// changes nothing in the map.
void UIDialogNew::OnInputName(const std::string& value) {
    engine::Log::info("OnInputName:" + value);
}

void UIDialogNew::OnInputLevel(const std::string& value) {
    engine::Log::info("OnInputLevel:" + value);
}

void UIDialogNew::OnInputGold(const std::string& value) {
    engine::Log::info("OnInputGold:" + value);
}

void UIDialogNew::OnInputElixir(const std::string& value) {
    engine::Log::info("OnInputElixir:" + value);
}

void UIDialogNew::Awake() {
    instance = this;
    engine::Ref<UIDialogNew> self(this);
    // Hooks one handler to a field's end of editing. Fields are tested at this moment only, so one
    // assigned after Awake would get no handler.
    const auto bind = [&](engine::Ref<engine::InputField>& field,
                          void (UIDialogNew::*handler)(const std::string&)) {
        if (field)
            field->onEndEdit.AddListener([self, handler](const std::string& value) {
                if (UIDialogNew* dialog = self.get())
                    (dialog->*handler)(value);
            });
    };
    bind(IFMapName, &UIDialogNew::OnInputName);
    bind(IFMapLevel, &UIDialogNew::OnInputLevel);
    bind(IFMapGold, &UIDialogNew::OnInputGold);
    bind(IFMapElixir, &UIDialogNew::OnInputElixir);
    // The dialog starts hidden; Show still reaches it through instance, which was set above.
    gameObject()->SetActive(false);
}

void UIDialogNew::OnDestroy() {
    if (instance == this)
        instance.reset();
}

UIDialogNew* CreateNewMapDialog(engine::Transform* parent) {
    using engine::CreateUIObject;
    engine::GameObject* root = CreateUIObject("UIDialogNew", parent);
    // Must stay inactive until the fields are assigned: Awake binds their handlers and would
    // otherwise find them all null.
    root->SetActive(false);
    root->AddComponent<engine::Image>();
    engine::GameObject* panel = CreateUIObject("Dialog", root->transform());
    auto* panelImage = panel->AddComponent<engine::Image>();
    panel->AddComponent<engine::CanvasGroup>();
    auto* title = CreateUIObject("Title", panel->transform())->AddComponent<engine::Text>();
    const auto field = [&](const char* name) {
        engine::GameObject* go = CreateUIObject(name, panel->transform());
        CreateUIObject("Text", go->transform())->AddComponent<engine::Text>();
        CreateUIObject("Placeholder", go->transform())->AddComponent<engine::Text>();
        return go->AddComponent<engine::InputField>();
    };
    auto* nameField = field("IFMapName");
    auto* levelField = field("IFMapLevel");
    auto* goldField = field("IFMapGold");
    auto* elixirField = field("IFMapElixir");
    auto* ok = CreateUIObject("ButtonOk", panel->transform())->AddComponent<engine::Button>();
    auto* dialog = root->AddComponent<UIDialogNew>();
    dialog->Dialog = panelImage;
    dialog->textTitle = title;
    dialog->IFMapName = nameField;
    dialog->IFMapLevel = levelField;
    dialog->IFMapGold = goldField;
    dialog->IFMapElixir = elixirField;
    engine::Ref<UIDialogNew> self(dialog);
    ok->onClick.AddListener([self] {
        if (UIDialogNew* d = self.get())
            d->OnOk();
    });
    root->SetActive(true);  // wakes the dialog, which deactivates itself
    return dialog;
}
