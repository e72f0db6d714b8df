/*
 * Fills integer stat rows and leaves creating, clearing and counting them to the dialogrows
 * helpers, which work on the container itself.
 */
#include "ui/army/k_army_progress.h"

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/row_templates.h"

void KArmyProgress::SetupProgress(const std::string& name, int current, int next, int iconId) {
    if (engine::Image* icon = sp_icon.get())
        icon->sprite =
            engine::Resources::Load<engine::Sprite>("KGUI/UPGRADE/" + std::to_string(iconId));
    dialogshell::Write(txt_name, name);
    // Values of 0 or less are written as empty text, which also clears what the label held before.
    // With current 12 and next 3 the labels read "12" and " + 3".
    dialogshell::Write(txt_current, current > 0 ? std::to_string(current) : std::string());
    dialogshell::Write(txt_next, next > 0 ? " + " + std::to_string(next) : std::string());
}

KArmyProgress* KArmyProgressRoot::AddProgress(const std::string& name, int current, int next,
                                              int iconId) {
    auto* row = dialogrows::AddRow<KArmyProgress>(go_Progress, *this, "army stat");
    // A row that could not be made is returned as null, so callers have to check the result.
    if (row)
        row->SetupProgress(name, current, next, iconId);
    return row;
}

void KArmyProgressRoot::clearProgressList() {
    dialogrows::DestroyRows(*this);
}

int KArmyProgressRoot::rowCount() const {
    return dialogrows::RowCount(*this);
}
