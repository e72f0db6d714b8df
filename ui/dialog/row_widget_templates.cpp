/*
 * Defines the templates for price, stat and unlock rows. Each function gives RegisteredTemplate a
 * path and a factory, and the factory adds the row component to the template's root and ties its
 * fields to child objects by name. AddRow later looks for that component on the instantiated
 * object itself, so it has to sit on the root and not on a child.
 */
#include "ui/dialog/row_widget_templates.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/k_unlock.h"

namespace {

// Asking Exists first means a path that is not registered gives null without a load being tried.
engine::SpritePtr sprite(const char* path) {
    return engine::Resources::Exists(path) ? engine::Resources::Load<engine::Sprite>(path)
                                           : nullptr;
}

using engine::handles::child;

}  // namespace

namespace dialogrows {

std::shared_ptr<engine::Template> PriceRowTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/PriceRow", [](engine::GameObject& root) {
        auto* row = root.AddComponent<KShopPrice>();
        row->img_Icon = child<engine::Image>(root, "Icon");
        row->txt_Price = child<engine::Text>(root, "Price");
        // The sprites are looked up when the factory runs, not when a price is set, so they need
        // to be registered by then.
        row->img_Gold = sprite("Icons/UI/Gold");
        row->img_Wood = sprite("Icons/UI/Wood");
        row->img_Stone = sprite("Icons/UI/Stone");
        row->img_Iron = sprite("Icons/UI/Iron");
    });
}

std::shared_ptr<engine::Template> ProgressRowTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/ProgressRow", [](engine::GameObject& root) {
        auto* row = root.AddComponent<KProgress>();
        row->sp_icon = child<engine::Image>(root, "Icon");
        row->txt_name = child<engine::Text>(root, "Name");
        row->txt_current = child<engine::Text>(root, "Current");
        row->txt_next = child<engine::Text>(root, "Next");
    });
}

std::shared_ptr<engine::Template> UnlockRowTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/UnlockRow", [](engine::GameObject& root) {
        // No sprites are bound here, unlike in the price row, because SetupUnlock loads the icon
        // for its type and id.
        auto* row = root.AddComponent<KUnlock>();
        row->img_icon = child<engine::Image>(root, "Icon");
        row->txt_value = child<engine::Text>(root, "Value");
    });
}

}  // namespace dialogrows
