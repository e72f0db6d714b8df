#pragma once
// UIDialogQuest: the quest dialog of the town. Opening it resets the finished-quest badge and
// asks the server for the player's quests; the answer (KComm::KEventQuestArrived, receive
// thread) is kept in the hand-off and the cards are built in the dialog's next frame: one card
// per main quest, unfinished ones first, in a horizontal row whose width follows the cards.
// Closing the dialog destroys the cards. Main thread except the answer's handler.
//
// Decision: the cards of an earlier answer are destroyed before a new answer's cards are
// built, so an answer arriving while the dialog is open replaces the row instead of adding to
// it.
#include <atomic>
#include <memory>
#include <mutex>

#include "client/records/ranking_quest_records.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class RectTransform;
class Template;
}  // namespace engine
class KQuestCard;

class UIDialogQuest : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogQuest> instance;

    static void Show();
    static void Hide();
    // Subscribes the answer's handler again (after a reconnect); one subscription afterwards.
    void AddAllEvents();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The cards of the dialog, in their order (destroyed ones left out).
    std::vector<KQuestCard*> cards() const;

    engine::Ref<engine::RectTransform> rtContent;
    std::shared_ptr<engine::Template> cardTemplate;
    engine::Ref<engine::Button> closeButton;
    std::shared_ptr<const KQuestData> questData;

  private:
    struct Handoff {
        std::mutex mutex;
        std::shared_ptr<const KQuestData> questData;
        std::atomic<bool> canShowCard{false};
        // Receive thread.
        void KQuestArrived(std::shared_ptr<const KQuestData> data);
    };

    void open();
    void buildCards();
    void clearCards();
    bool addCard(const std::shared_ptr<const KQuestData::MainQuest>& quest);

    const std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Connections events_;
};
