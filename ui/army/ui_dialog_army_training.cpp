/*
 * Opens a list of cards made anew from the cached objects at each opening. Show reaches the live
 * dialog through instance and calls open, which either builds the grid first or shows the dialog
 * first, as its side says. buildGrid orders the objects and cardgrid::Build makes the cards, each
 * filled through SetupFrom. The subclasses add only a side and an instance.
 */
#include "ui/army/ui_dialog_army_training.h"

#include "client/player/kplayer_data.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "ui/army/attacker_side.h"
#include "ui/army/card_grid.h"
#include "ui/army/k_army_card.h"
#include "ui/dialog/dialog_shell.h"

void KAttackerListDialog::Awake() {
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    gameObject()->SetActive(false);
}

// With no cached list the order stays empty, and Build still runs to clear the old cards. The
// returned row count is not used by the callers here.
int KAttackerListDialog::buildGrid() {
    const auto objects = KPlayerData::fa_objects.get();
    // Points into the cached list without copying, so objects must stay held until Build has
    // returned.
    std::vector<const KAttackerCard::Object*> ordered;
    if (objects) {
        // Two passes keep the cached order within each group: A (no), B (yes), C (no), D (yes)
        // becomes B, D, A, C.
        for (const auto& o : *objects)
            if (o.CanUpgrade)
                ordered.push_back(&o);
        for (const auto& o : *objects)
            if (!o.CanUpgrade)
                ordered.push_back(&o);
    }
    if (!side_.openThenBuild)
        engine::Log::info("rows: " +
                          std::to_string(cardgrid::Rows(static_cast<int>(ordered.size()))));
    return cardgrid::Build(rt_content.get(), rowTemplate, cardTemplate,
                           static_cast<int>(ordered.size()), [&](int i, engine::GameObject& card) {
                               // Asks for the shared base class, so the same callback serves army
                               // and skill cards.
                               if (auto* c = card.GetComponent<KAttackerCard>())
                                   c->SetupFrom(*ordered[static_cast<std::size_t>(i)]);
                           });
}

engine::Routine KAttackerListDialog::buildAtEndOfFrame() {
    co_await engine::wait::endOfFrame();
    // The cache is read only now, so the grid shows what it holds after the wait and not what it
    // held when open() ran.
    buildGrid();
}

void KAttackerListDialog::open() {
    if (side_.openThenBuild) {
        ShowProcess();
        StartCoroutine(buildAtEndOfFrame());
    } else {
        buildGrid();
        ShowProcess();
    }
}

UIDialogArmyTraining::UIDialogArmyTraining() : KAttackerListDialog(AttackerSide::Army()) {}
UIDialogSkillTraining::UIDialogSkillTraining() : KAttackerListDialog(AttackerSide::Skill()) {}

void UIDialogArmyTraining::Awake() {
    if (!instance)
        instance = this;
    KAttackerListDialog::Awake();
}
void UIDialogArmyTraining::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}
void UIDialogArmyTraining::Show() {
    if (UIDialogArmyTraining* d = instance.get())
        d->open();
}
void UIDialogArmyTraining::Hide() {
    if (UIDialogArmyTraining* d = instance.get())
        d->_Hide();
}

void UIDialogSkillTraining::Awake() {
    if (!instance)
        instance = this;
    KAttackerListDialog::Awake();
}
// Clears the slot only if it is this dialog's, after which Show and Hide do nothing until another
// one wakes.
void UIDialogSkillTraining::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}
void UIDialogSkillTraining::Show() {
    if (UIDialogSkillTraining* d = instance.get())
        d->open();
}
void UIDialogSkillTraining::Hide() {
    if (UIDialogSkillTraining* d = instance.get())
        d->_Hide();
}
