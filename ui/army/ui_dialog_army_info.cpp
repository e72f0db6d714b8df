/*
 * Shows the cached info of one unit kind or skill. The static Show finds the live dialog through
 * instance and calls fill, which writes portrait, stat rows and title and then opens the dialog.
 * KAttackerInfoDialog holds the shared behaviour, while each subclass adds its side and its own
 * instance, so the two dialogs exist side by side.
 */
#include "ui/army/ui_dialog_army_info.h"

#include "client/player/kplayer_data.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "ui/army/attacker_side.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_progress.h"

void KAttackerInfoDialog::Awake() {
    dialogshell::OnClick(btn_back.get(), this, &KAttackerInfoDialog::back);
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    gameObject()->SetActive(false);
}

// The id only selects the portrait; name, level and stats come from the cache, which must already
// hold the same object's info.
void KAttackerInfoDialog::fill(int id) {
    if (engine::Image* portrait = img_Portrait.get())
        portrait->sprite =
            engine::Resources::Load<engine::Sprite>(side_.infoPortrait + std::to_string(id));
    // Read once, so rows and title describe the same answer. If it is null, the dialog still
    // opens, with no rows and an empty title.
    const auto info = KPlayerData::fa_default.get();
    if (KProgressRoot* rows = ProgressRoot.get()) {
        rows->clearProgressList();
        if (info)
            for (const auto& stat : info->Infos)
                rows->AddProgress(stat.Name.value_or(""), stat.Value.value_or(""), stat.IconId,
                                  true);
    }
    // A name "Tank" with Lvl 3 gives "Tank at Level 3".
    dialogshell::Write(
        txt_Title,
        info ? info->Name.value_or("") + " at Level " + std::to_string(info->Lvl) : std::string());
    ShowProcess();
}

// The close button only hides the dialog; back also brings the side's list up again.
void KAttackerInfoDialog::back() {
    _Hide();
    side_.showList();
}

UIDialogArmyInfo::UIDialogArmyInfo() : KAttackerInfoDialog(AttackerSide::Army()) {}
UIDialogSkillInfo::UIDialogSkillInfo() : KAttackerInfoDialog(AttackerSide::Skill()) {}

void UIDialogArmyInfo::Awake() {
    // The first dialog to wake keeps the slot; a later one does not replace it.
    if (!instance)
        instance = this;
    KAttackerInfoDialog::Awake();
}
void UIDialogArmyInfo::OnDestroy() {
    // Only the registered dialog clears the slot, so destroying another copy leaves Show and Hide
    // working.
    if (instance.get() == this)
        instance = nullptr;
}
void UIDialogArmyInfo::Show(int id) {
    if (UIDialogArmyInfo* d = instance.get())
        d->fill(id);
}
void UIDialogArmyInfo::Hide() {
    if (UIDialogArmyInfo* d = instance.get())
        d->_Hide();
}

void UIDialogSkillInfo::Awake() {
    if (!instance)
        instance = this;
    KAttackerInfoDialog::Awake();
}
void UIDialogSkillInfo::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}
void UIDialogSkillInfo::Show(int id) {
    if (UIDialogSkillInfo* d = instance.get())
        d->fill(id);
}
void UIDialogSkillInfo::Hide() {
    if (UIDialogSkillInfo* d = instance.get())
        d->_Hide();
}
