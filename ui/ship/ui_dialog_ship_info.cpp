/*
 * Presents one army's stats over the airship's list. Portrait, stat rows and title are filled
 * first and the dialog is shown afterwards, all within the same call.
 */
#include "ui/ship/ui_dialog_ship_info.h"

#include "client/player/kplayer_data.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"
#include "ui/ship/ui_dialog_ship.h"

void UIDialogShipInfo::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(btn_back.get(), this, &UIDialogShipInfo::BackToArmy);
    gameObject()->SetActive(false);
}

void UIDialogShipInfo::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogShipInfo::Show(int id) {
    if (UIDialogShipInfo* d = instance.get())
        d->fill(id);
}

void UIDialogShipInfo::Hide() {
    if (UIDialogShipInfo* d = instance.get())
        d->_Hide();
}

// The id selects only the portrait. Title and stats come from whatever info is cached, so the
// matching answer has to be stored before Show is called.
void UIDialogShipInfo::fill(int id) {
    if (engine::Image* portrait = img_Portrait.get())
        portrait->sprite =
            engine::Resources::Load<engine::Sprite>("KGUI/ArmyTraining/Full/" + std::to_string(id));
    const auto info = KPlayerData::fa_default.get();
    if (KProgressRoot* rows = ProgressRoot.get()) {
        // Cleared even when no info is cached, so the stats of the previous army don't remain.
        rows->clearProgressList();
        if (info)
            for (const auto& stat : info->Infos)
                rows->AddProgress(stat.Name.value_or(""), stat.Value.value_or(""), stat.IconId,
                                  true);
    }
    // A name "Scout" with Lvl 3 reads "Scout at Level 3"; without info the title is blanked.
    dialogshell::Write(
        txt_Title,
        info ? info->Name.value_or("") + " at Level " + std::to_string(info->Lvl) : std::string());
    ShowProcess();
}

void UIDialogShipInfo::BackToArmy() {
    _Hide();
    UIDialogShip::Show();
}
