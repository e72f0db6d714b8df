/*
 * Shows a single army as one portrait-and-quantity row, instantiated from a template and filled in
 * place.
 */
#include "ui/ship/k_ship_unit.h"

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/row_templates.h"

KShipUnit* KShipUnitRoot::AddUnit(int id, int quantity) {
    // The old row goes first, so if no new row can be made the container stays empty and the
    // caller gets null.
    dialogrows::DestroyRows(*this);
    auto* row = dialogrows::AddRow<KShipUnit>(go_Unit, *this, "ship unit");
    if (!row)
        return nullptr;
    if (engine::Image* icon = row->img_unitIcon.get())
        icon->sprite = engine::Resources::Load<engine::Sprite>("KGUI/ArmyTraining/Portrait/" +
                                                               std::to_string(id));
    if (engine::Text* text = row->txt_timeValue.get())
        text->setText("x" + std::to_string(quantity));
    return row;
}

int KShipUnitRoot::rowCount() const {
    return dialogrows::RowCount(*this);
}
