/*
 * Assembles the three airship dialogs in code and wires their widgets into the public fields that
 * the dialog classes read. Each block makes a shell, adds the dialog component to its root,
 * creates the child widgets, assigns them and activates the root last. Rows and cards are not
 * created here: the dialogs receive templates and instantiate them when they are filled.
 */
#include "ui/ship/ship_dialogs.h"

#include "engine/core/resources.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/row_widget_templates.h"
#include "ui/ship/k_ship_card.h"
#include "ui/ship/k_ship_unit.h"
#include "ui/ship/ui_dialog_ship.h"
#include "ui/ship/ui_dialog_ship_current.h"
#include "ui/ship/ui_dialog_ship_info.h"

namespace {

using namespace dialogshell;

// The callback builds the template's root; the widgets stored in KShipUnit's fields are the ones
// AddUnit fills on the new row.
std::shared_ptr<engine::Template> unitTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/ShipUnit", [](engine::GameObject& root) {
        auto* unit = root.AddComponent<KShipUnit>();
        unit->img_unitIcon = MakeImage("Icon", root.transform());
        unit->txt_timeValue = MakeText("Quantity", root.transform());
    });
}

// The grouping of the children matters to KShipCard. Type and Price sit under Resource, Time under
// Clock and the reason under Error, so switching one parent off hides everything in it.
std::shared_ptr<engine::Template> shipCardTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/ShipCard", [](engine::GameObject& root) {
        root.AddComponent<engine::Image>();
        engine::Transform* tr = root.transform();
        engine::Image* icon = MakeImage("Icon", tr);
        engine::Button* info = MakeButton("Info", tr);
        engine::Button* train = MakeButton("Train", tr);
        engine::GameObject* resource = engine::CreateUIObject("Resource", tr);
        engine::Image* type = MakeImage("Type", resource->transform());
        engine::Text* price = MakeText("Price", resource->transform());
        engine::GameObject* clock = engine::CreateUIObject("Clock", tr);
        engine::Text* time = MakeText("Time", clock->transform());
        engine::GameObject* error = engine::CreateUIObject("Error", tr);
        engine::Text* reason = MakeText("Text", error->transform());
        // Every field SetupShipCard writes to is assigned below. It checks the icon fields for
        // null before use, so an icon left out here would go missing without any message.
        auto* card = root.AddComponent<KShipCard>();
        card->img_unitIcon = icon;
        card->btn_info = info;
        card->btn_upgrade = train;
        card->go_resourcePanel = resource;
        card->img_resType = type;
        card->txt_resValue = price;
        card->go_clock = clock;
        card->txt_timeValue = time;
        card->go_errorPanel = error;
        card->txt_errorValue = reason;
    });
}

}  // namespace

void CreateShipDialogs(engine::Transform* parent) {
    {
        Shell shell = MakeShell("UIDialogShipCurrent", parent);
        engine::Transform* panel = shell.panel->transform();
        // The unit container gets its template here, before the dialog can open, because AddUnit
        // creates its row from go_Unit.
        auto* units = engine::CreateUIObject("Units", panel)->AddComponent<KShipUnitRoot>();
        units->go_Unit = unitTemplate();
        auto* current = shell.root->AddComponent<UIDialogShipCurrent>();
        current->Dialog = shell.panelImage;
        current->txt_Title = MakeText("Title", panel);
        current->img_Portrait = MakeImage("Portrait", panel);
        current->unitRoot = units;
        current->fillShip = MakeButton("Fill", panel);
        current->btn_change = MakeButton("Change", panel);
        current->btn_back = MakeButton("Back", panel);
        // Activation follows the field assignments because Awake connects the click handlers from
        // the button fields. Awake then deactivates the dialog again, so it stays hidden until it
        // is opened.
        shell.root->SetActive(true);
    }
    {
        Shell shell = MakeShell("UIDialogShip", parent);
        engine::GameObject* content = engine::CreateUIObject("Content", shell.panel->transform());
        // Wide enough for four cards of 339 each, 4 * 339 = 1356, the same card width as the
        // default of UIDialogShip::f_contentSize. The height starts at zero.
        engine::GetRectTransform(content)->setSizeDelta({4 * 339.0f, 0.0f});
        auto* list = shell.root->AddComponent<UIDialogShip>();
        list->Dialog = shell.panelImage;
        list->rt_content = engine::GetRectTransform(content);
        // A card row needs no widgets of its own, so the callback is empty; the row only serves as
        // the parent of its cards.
        list->go_ShipHorizontal =
            dialogshell::RegisteredTemplate("Prefabs/UI/CardRow", [](engine::GameObject&) {});
        list->go_ShipCard = shipCardTemplate();
        list->closeButton = MakeButton("Close", shell.panel->transform());
        shell.root->SetActive(true);
    }
    {
        Shell shell = MakeShell("UIDialogShipInfo", parent);
        engine::Transform* panel = shell.panel->transform();
        auto* info = shell.root->AddComponent<UIDialogShipInfo>();
        info->Dialog = shell.panelImage;
        info->txt_Title = MakeText("Title", panel);
        info->img_Portrait = MakeImage("Portrait", panel);
        auto* rows = engine::CreateUIObject("Progress", panel)->AddComponent<KProgressRoot>();
        // The stat rows come from the shared progress row template, and UIDialogShipInfo adds one
        // for each stat when it is filled.
        rows->go_Progress = dialogrows::ProgressRowTemplate();
        info->ProgressRoot = rows;
        info->btn_back = MakeButton("Back", panel);
        shell.root->SetActive(true);
    }
}
