/*
 * Turns a type and an id into an icon path, loads that icon into a row and writes the text beside
 * it; KUnlockRoot makes and clears such rows through dialogrows.
 */
#include "ui/dialog/k_unlock.h"

#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/row_templates.h"

std::string KUnlock::IconPath(int type, int id) {
    switch (type) {
        case eUT_BUILDING:
            // The level is fixed: building 12 gives Icons/Building/12/lvl0, whatever model the
            // player has.
            return "Icons/Building/" + std::to_string(id) + "/lvl0";
        case eUT_ARMY:
            return "KGUI/ArmyTraining/Portrait/" + std::to_string(id);
        case eUT_SKILL:
            return "KGUI/SkillTraining/" + std::to_string(id);
        // eUT_NOTSET and unknown values end here; the empty path tells SetupUnlock to clear the
        // icon instead of loading one.
        default:
            return {};
    }
}

void KUnlock::SetupUnlock(int type, int id, const std::string& text) {
    if (engine::Image* icon = img_icon.get()) {
        const std::string path = IconPath(type, id);
        icon->sprite = path.empty() ? nullptr : engine::Resources::Load<engine::Sprite>(path);
    }
    if (engine::Text* t = txt_value.get())
        t->setText(text);
}

KUnlock* KUnlockRoot::AddUnlocks(int type, int id, const std::string& name) {
    auto* row = dialogrows::AddRow<KUnlock>(go_unlock, *this, "unlock");
    if (row)
        row->SetupUnlock(type, id, name);
    return row;
}

void KUnlockRoot::clearPriceList() {
    dialogrows::DestroyRows(*this);
}

int KUnlockRoot::rowCount() const {
    return dialogrows::RowCount(*this);
}
