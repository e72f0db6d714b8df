/*
 * Runs one ranking dialog from opening to teardown. Opening shows the dialog, renews the
 * subscription and requests the ranking. The answer lands in a mutex-guarded hand-off on another
 * thread, and Update later moves it into fr_users and rebuilds the rows. Engine objects are
 * therefore created only on the main thread, and the handler never touches the dialog itself.
 */
#include "ui/rank/ui_dialog_rank.h"

#include <glm/vec3.hpp>

#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "ui/dialog/dialog_content.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/rank/k_rank_card.h"

// The list is stored before canShow is raised, so a reader that sees the flag also finds the list.
// A second answer arriving before Update takes the first simply replaces it.
void UIDialogRank::Handoff::RankedUsersArrived(std::shared_ptr<const KRankedUsers> list) {
    {
        std::lock_guard lock(mutex);
        users = std::move(list);
    }
    canShow = true;
}

void UIDialogRank::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    subscribe();
    gameObject()->SetActive(false);
}

void UIDialogRank::OnDestroy() {
    events_.clear();
    // A duplicate dialog that never became the instance must not unregister the one that did.
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogRank::subscribe() {
    // Dropping the earlier subscription first keeps repeated openings from stacking handlers.
    events_.clear();
    events_ += KComm::KEventRankedUsers.subscribe(
        KComm::KRankedUserResponse::bind<&Handoff::RankedUsersArrived>(handoff_));
}

void UIDialogRank::Show() {
    if (UIDialogRank* d = instance.get())
        d->open();
}

void UIDialogRank::Hide() {
    if (UIDialogRank* d = instance.get())
        d->_Hide();
}

void UIDialogRank::open() {
    ShowProcess();
    subscribe();
    if (auto manager = KCommManager::instance.load())
        manager->getRankedUsers();
}

void UIDialogRank::Update() {
    if (dialogcontent::Take(handoff_->canShow, handoff_->mutex, handoff_->users, fr_users))
        listRows();
}

void UIDialogRank::OnDisable() {
    clearRows();
}

void UIDialogRank::clearRows() {
    dialogcontent::Clear(rtContent.get());
}

std::vector<KRankCard*> UIDialogRank::rows() const {
    return dialogcontent::List<KRankCard>(rtContent.get());
}

void UIDialogRank::listRows() {
    clearRows();
    engine::RectTransform* content = rtContent.get();
    if (!content)
        return;
    // The height restarts at zero because the loop below adds to it row by row.
    content->setSizeDelta({0.0f, 0.0f});
    if (!fr_users)
        return;
    int idx = 0;
    for (const KRankedUsers::UserData& user : *fr_users->users) {
        engine::GameObject* go = engine::Object::Instantiate(go_rankPrefab, content);
        if (!go) {
            engine::Log::warning("ranking: no row template");
            return;
        }
        if (auto* row = go->GetComponent<KRankCard>())
            row->setData(idx, user);
        float height = 0.0f;
        if (engine::RectTransform* rt = engine::GetRectTransform(go)) {
            rt->setPivot({0.0f, 1.0f});
            height = rt->height();
        }
        go->transform()->setLocalScale(glm::vec3(1.0f));
        const glm::vec2 size = content->sizeDelta();
        // The gap is added after the last row too: three rows of height 40 give 3 * (40 + 2) =
        // 126. The width is left as it was.
        content->setSizeDelta({size.x, size.y + height + kRowGap});
        ++idx;
    }
}
