#pragma once
// UIDialogRank: the ranking dialog of the town. Opening it asks the server for places 1 to 50
// of the world; the answer (KComm::KEventRankedUsers, receive thread) is kept in the hand-off
// and the rows are listed in the dialog's next frame, one KRankCard per player in a vertical
// list whose height follows the rows. Closing the dialog destroys the rows. Main thread except
// the answer's handler.
//
// Decisions:
// - The rows of an earlier answer are destroyed before a new answer is listed, so the list
//   never holds two answers.
// - The answer's handler is subscribed once (at creation, again on every opening): a single
//   answer lists the rows once.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "client/records/ranking_quest_records.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class RectTransform;
class Template;
}  // namespace engine
class KRankCard;
class KSwitchLogic;

class UIDialogRank : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogRank> instance;
    // Space between two rows.
    static constexpr float kRowGap = 2.0f;

    static void Show();
    static void Hide();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The rows listed now, in order (destroyed ones left out).
    std::vector<KRankCard*> rows() const;

    engine::Ref<KSwitchLogic> switchLogic;
    std::shared_ptr<engine::Template> go_rankPrefab;
    engine::Ref<engine::RectTransform> rtScrollview;
    engine::Ref<engine::RectTransform> rtContent;
    engine::Ref<engine::Button> closeButton;
    std::shared_ptr<const KRankedUsers> fr_users;

  private:
    struct Handoff {
        std::mutex mutex;
        std::shared_ptr<const KRankedUsers> users;
        std::atomic<bool> canShow{false};
        // Receive thread.
        void RankedUsersArrived(std::shared_ptr<const KRankedUsers> list);
    };

    void subscribe();
    void open();
    void listRows();
    void clearRows();

    const std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Connections events_;
};
