/*
 * Opens the army list and fills its grid from the cached armies. Showing the dialog starts a
 * coroutine that builds the cards at the end of the frame and, during the tutorial, starts a
 * second one that asks the server for the tutorial object. ShowItem then aims a tutorial step at a
 * card, which works only once the grid exists.
 */
#include "ui/ship/ui_dialog_ship.h"

#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/army/card_grid.h"
#include "ui/command/command_seams.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/ship/k_ship_card.h"

namespace {
constexpr double kShipTutorialDelay = 0.2;
}

void UIDialogShip::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(closeButton.get(), this, &UIDialogShip::Close);
    gameObject()->SetActive(false);
}

void UIDialogShip::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogShip::Show() {
    if (UIDialogShip* d = instance.get())
        d->open();
}

void UIDialogShip::Hide() {
    if (UIDialogShip* d = instance.get())
        d->_Hide();
}

// Only the close button goes through this tutorial check. Hide skips it, so a card can still close
// the list during the tutorial.
void UIDialogShip::Close() {
    if (KPlayerData::b_needTutorial)
        return;
    _Hide();
}

void UIDialogShip::open() {
    ShowProcess();
    StartCoroutine(buildAtEndOfFrame());
}

engine::Routine UIDialogShip::buildAtEndOfFrame() {
    co_await engine::wait::endOfFrame();
    buildGrid();
    // Requested after the grid is built, so the cards a tutorial step may point at are already
    // there.
    if (KPlayerData::b_needTutorial)
        StartCoroutine(tutorialStepRoutine());
}

engine::Routine UIDialogShip::tutorialStepRoutine() {
    co_await engine::wait::seconds(kShipTutorialDelay);
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(false);
}

engine::Routine UIDialogShip::ShowItem(TutorialObject step, int id) {
    co_await engine::wait::seconds(0.2);
    engine::RectTransform* content = rt_content.get();
    // The target is set only if the row, the card and its button are all found; otherwise the step
    // is passed on with the target it came with. An id of 2 means the third card of the first row,
    // and later rows are not searched.
    if (content && content->childCount() > 0 && id >= 0) {
        engine::Transform* row = content->children()[0];
        if (id < row->childCount())
            if (auto* card = row->children()[static_cast<std::size_t>(id)]
                                 ->gameObject()
                                 ->GetComponent<KShipCard>())
                if (engine::Button* train = card->btn_upgrade.get())
                    step.t_needToPress = engine::GetRectTransform(train->gameObject());
    }
    TutorialLogicSeam::setupStep.call(step);
}

void UIDialogShip::buildGrid() {
    const auto armies = KPlayerData::l_faArmyList.get();
    // Holds pointers into the cached list, so armies must stay in scope until Build has returned.
    std::vector<const KShipCard::Army*> ordered;
    if (armies) {
        // Two passes keep the cached order within each group: A (no), B (yes), C (no), D (yes)
        // becomes B, D, A, C.
        for (const auto& a : *armies)
            if (a.CanChoose)
                ordered.push_back(&a);
        for (const auto& a : *armies)
            if (!a.CanChoose)
                ordered.push_back(&a);
    }
    // With no cached list the count is 0 and the grid is built without cards.
    cardgrid::Build(rt_content.get(), go_ShipHorizontal, go_ShipCard,
                    static_cast<int>(ordered.size()), [&](int i, engine::GameObject& card) {
                        if (auto* c = card.GetComponent<KShipCard>())
                            c->SetupShipCard(*ordered[static_cast<std::size_t>(i)]);
                    });
}
