/*
 * Carries the quest list from request to cards. Show resets the badge count, opens the dialog and
 * asks for the quests; the answer is parked in the hand-off by the receive thread, and Update
 * takes it and rebuilds the row. Each card gets a shared pointer to its quest and from there on
 * updates itself. Disabling the dialog clears the row, so every opening depends on a new answer.
 */
#include "ui/quest/ui_dialog_quest.h"

#include <glm/vec3.hpp>

#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/log.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/dialog/dialog_content.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/quest/k_quest_card.h"

namespace {

using MainQuest = KQuestData::MainQuest;

// The main quest is done: its last side quest is completed and its reward collected.
bool finished(const MainQuest& quest) {
    // A quest without side quests counts as unfinished and is listed in the first pass; the check
    // also keeps back() from being called on an empty list.
    if (!quest.SideQuests || quest.SideQuests->empty())
        return false;
    const auto& last = quest.SideQuests->back();
    return last.CompletedTime != 0 && last.Collected;
}

}  // namespace

void UIDialogQuest::Handoff::KQuestArrived(std::shared_ptr<const KQuestData> data) {
    {
        std::lock_guard lock(mutex);
        questData = std::move(data);
    }
    // Set after the data is in place, so Update does not see the flag ahead of the answer it
    // announces.
    canShowCard = true;
}

void UIDialogQuest::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    engine::Log::info("KEventQuestArrived");
    AddAllEvents();
    // The dialog is built active so that it wakes and subscribes, then hides itself until Show.
    gameObject()->SetActive(false);
}

void UIDialogQuest::OnDestroy() {
    events_.clear();
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogQuest::AddAllEvents() {
    // Dropping the old subscription first keeps repeated calls from having one answer delivered
    // several times.
    events_.clear();
    events_ += KComm::KEventQuestArrived.subscribe(
        KComm::KQuestArrived::bind<&Handoff::KQuestArrived>(handoff_));
}

void UIDialogQuest::Show() {
    if (UIDialogQuest* d = instance.get())
        d->open();
}

void UIDialogQuest::Hide() {
    if (UIDialogQuest* d = instance.get())
        d->_Hide();
}

void UIDialogQuest::open() {
    // Loaded once, so the reset and the request use the same manager; without one the dialog still
    // opens, with no request sent.
    auto manager = KCommManager::instance.load();
    if (manager)
        manager->resetQuestNotificationCount();
    ShowProcess();
    if (manager)
        manager->getQuests();
}

void UIDialogQuest::Update() {
    if (dialogcontent::Take(handoff_->canShowCard, handoff_->mutex, handoff_->questData, questData))
        buildCards();
}

void UIDialogQuest::OnDisable() {
    clearCards();
}

void UIDialogQuest::clearCards() {
    dialogcontent::Clear(rtContent.get());
}

std::vector<KQuestCard*> UIDialogQuest::cards() const {
    return dialogcontent::List<KQuestCard>(rtContent.get());
}

bool UIDialogQuest::addCard(const std::shared_ptr<const MainQuest>& quest) {
    engine::GameObject* go = engine::Object::Instantiate(cardTemplate, rtContent.get());
    if (!go) {
        engine::Log::warning("quests: no card template");
        return false;
    }
    go->transform()->setLocalScale(glm::vec3(1.0f));
    if (auto* card = go->GetComponent<KQuestCard>())
        card->SetupQuestCard(quest);
    return true;
}

void UIDialogQuest::buildCards() {
    // Clearing comes before the checks, so the old row goes even when there is nothing to build
    // from.
    clearCards();
    engine::RectTransform* content = rtContent.get();
    if (!questData || !content)
        return;
    const auto& list = questData->l_mainQuests;
    int n = 0;
    float cardWidth = 0.0f;
    // Two passes over the same list put unfinished quests first and keep the server's order within
    // each group: A finished, B open, C finished, D open becomes B, D, A, C.
    for (const bool finishedPass : {false, true}) {
        for (const MainQuest& quest : *list) {
            if (finished(quest) != finishedPass)
                continue;
            // A failed card means the template could not be instantiated, so the remaining quests
            // are not tried and the row's width is left alone.
            if (!addCard(partOf(list, quest)))
                return;
            ++n;
        }
    }
    if (n == 0)
        return;
    // The width is measured on a built card rather than assumed, so the row follows the template's
    // size.
    if (engine::Transform* last = content->children().back())
        if (engine::RectTransform* rt = engine::GetRectTransform(last->gameObject()))
            cardWidth = rt->width();
    float left = 0.0f;
    float spacing = 0.0f;
    if (auto* layout = content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>()) {
        left = static_cast<float>(layout->padding.left);
        spacing = layout->spacing;
    }
    // One spacing is counted per card, the last included. Three cards 300 wide with inset 20 and
    // spacing 16 give 20 + 3 * 316 = 968. The height is carried over.
    content->setSizeDelta(
        {left + static_cast<float>(n) * (cardWidth + spacing), content->sizeDelta().y});
}
