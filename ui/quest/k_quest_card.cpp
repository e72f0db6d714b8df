/*
 * Runs one quest card from set-up to claim. SetupQuestCard walks the side quests in order, counts
 * the completed ones as stars and hands one side quest to showSide, which fills in the texts, the
 * bar and the button. ClaimReward leaves those as they are: they change when the server's answer
 * passes through the hand-off and Update sets the card up again. The receive thread touches the
 * hand-off alone, so widgets are written from the main thread.
 */
#include "ui/quest/k_quest_card.h"

#include <string>

#include "client/comm/kcomm_manager.h"
#include "client/definitions/definition_kinds.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_star_panel.h"
#include "ui/flying/k_canvas.h"

using dialogshell::SetActive;
using dialogshell::Write;

float QuestProgressFill(const kcomm_types::SideQuest& side) {
    // Keeps a target of 0 or less out of the division below. With a target of 4 and a current
    // value of 3 the result is 0.75.
    if (side.TargetValue <= 0)
        return side.CompletedTime != 0 ? 1.0f : 0.0f;
    return static_cast<float>(side.CurrentValue) / static_cast<float>(side.TargetValue);
}

void KQuestCard::Handoff::QuestUpdated(kcomm_types::Ref<MainQuest> quest) {
    // The event reaches the hand-off of every subscribed card, so an answer for another main quest
    // is dropped here. The id is atomic because SetupQuestCard writes it on the main thread.
    if (!quest || quest->MainQuestId != mainQuestId.load())
        return;
    {
        std::lock_guard lock(mutex);
        tempMain = std::move(quest);
    }
    // Raised after the quest is stored, so a frame that sees the flag also finds the quest.
    canUpdateCard = true;
}

void KQuestCard::Awake() {
    events_ += KComm::KEventQuestUpdated.subscribe(
        KComm::KQuestUpdated::bind<&Handoff::QuestUpdated>(handoff_));
    if (!go_Canvas)
        if (engine::GameObject* canvas = engine::GameObject::Find("Canvas"))
            go_Canvas = canvas->GetComponent<KCanvas>();
    // Remembers the colour the text was built with, because showSide overwrites it with
    // kCompletedColor and needs it back for an ordinary description.
    if (engine::Text* description = txtDescription.get())
        descriptionColor_ = description->color;
    dialogshell::OnClick(goClaimButton.get(), this, &KQuestCard::ClaimReward);
}

void KQuestCard::OnDisable() {
    events_.clear();
    if (KCanvas* canvas = go_Canvas.get())
        canvas->removeQuestRes();
}

void KQuestCard::OnDestroy() {
    events_.clear();
}

void KQuestCard::Update() {
    // The flag is cleared before the quest is taken. An answer landing between the two steps is
    // taken at once and raises the flag again; the next frame then finds tempMain empty, which the
    // null check below skips.
    if (!handoff_->canUpdateCard.exchange(false))
        return;
    std::shared_ptr<const MainQuest> updated;
    {
        std::lock_guard lock(handoff_->mutex);
        // Moving the pointer out empties tempMain and keeps the lock short; the set-up itself runs
        // unlocked.
        updated = std::move(handoff_->tempMain);
    }
    if (updated)
        SetupQuestCard(std::move(updated));
}

void KQuestCard::SetupQuestCard(std::shared_ptr<const MainQuest> quest) {
    if (!quest)
        return;
    currentMain = std::move(quest);
    // The old pointer pointed into the quest just replaced. Clearing it also covers the return
    // below for a quest without side quests, after which ClaimReward does nothing.
    currentSide = nullptr;
    handoff_->mainQuestId = currentMain->MainQuestId;
    Write(txtTitle, currentMain->MainQuestName.value_or(""));
    if (KCanvas* canvas = go_Canvas.get())
        canvas->CreateFlyResourcesWithType(static_cast<int>(PayType::GEM),
                                           currentMain->MainQuestId);
    if (!currentMain->SideQuests || currentMain->SideQuests->empty())
        return;
    const auto& sides = *currentMain->SideQuests;
    // Stops at the first side quest that is open or unclaimed. With the first collected, the
    // second completed but unclaimed and the third open, starCount goes to 1, star 0 is scheduled,
    // starCount goes to 2, and the second is shown with its claim button.
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const SideQuest& side = sides[i];
        const bool last = i + 1 == sides.size();
        if (side.CompletedTime != 0) {
            starCount = static_cast<float>(i + 1);
            if (side.Collected) {
                // Stars already scheduled for an earlier side quest are scheduled again; switching
                // a star on twice changes nothing.
                for (int k = 0; k < static_cast<int>(starCount); ++k)
                    StartCoroutine(showStarLater(k));
                // A collected side quest is passed over unless it is the last, so a finished main
                // quest still has something to show.
                if (!last)
                    continue;
            }
        }
        showSide(side);
        return;
    }
}

void KQuestCard::showSide(const SideQuest& side) {
    // Points into currentMain's list, so it is valid only as long as currentMain holds that quest.
    currentSide = &side;
    Write(txtDescription, "");
    Write(txtProgress, "");
    Write(txtReward, "");
    if (engine::Image* fill = imgProgressFill.get())
        fill->setFillAmount(0.0f);
    const bool completed = side.CompletedTime != 0;
    // Claimable means completed and not yet collected; an open side quest and a collected one both
    // hide the button.
    SetActive(goClaimButton, completed && !side.Collected);
    const bool allStars = starCount == 3.0f;
    SetActive(goSuccessPanel, allStars ? side.Collected : !completed);
    if (engine::Text* description = txtDescription.get()) {
        if (allStars) {
            description->setText(kCompletedText);
            description->color = kCompletedColor;
        } else {
            description->setText(side.SideQuestDesc.value_or(""));
            description->color = descriptionColor_;
        }
    }
    Write(txtProgress, std::to_string(side.CurrentValue) + "/" + std::to_string(side.TargetValue));
    if (engine::Image* fill = imgProgressFill.get())
        fill->setFillAmount(QuestProgressFill(side));
    Write(txtReward, std::to_string(side.RewardValue));
}

void KQuestCard::showStar(int index) {
    KStarPanel* panel = starPanel.get();
    // starCount can exceed the number of stars on the panel, so indexes past the end are ignored
    // here for both callers.
    if (!panel || index < 0 || index >= static_cast<int>(panel->stars.size()))
        return;
    SetActive(panel->stars[static_cast<std::size_t>(index)], true);
}

engine::Routine KQuestCard::showStarLater(int index) {
    co_await engine::wait::seconds(kStarDelay);
    showStar(index);
}

void KQuestCard::ClaimReward() {
    if (!currentMain || !currentSide)
        return;
    // Shows the stars at once, including that of the side quest being claimed, which the set-up
    // counted but did not schedule while it was uncollected.
    for (int k = 0; k < static_cast<int>(starCount); ++k)
        showStar(k);
    if (KCanvas* canvas = go_Canvas.get()) {
        // The icons start at the reward icon, or at the card itself when no icon is set.
        const glm::vec3 from =
            rewardIcon ? rewardIcon->transform()->position() : transform()->position();
        canvas->StartCoroutine(canvas->StartFlyingResourcesForQuest(
            currentMain->MainQuestId, from, static_cast<float>(currentSide->RewardValue)));
    }
    if (auto manager = KCommManager::instance.load())
        manager->ClaimQuestRewards(*currentMain, *currentSide);
}
