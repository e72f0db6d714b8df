#pragma once
// KQuestCard: one main quest in the quest dialog: its title, a star per completed side quest,
// and the side quest it stands at now (the first open or unclaimed one, else the last) with
// its description, progress, gem reward and claim button.
//
// The claim's answer (KComm::KEventQuestUpdated) arrives on the receive thread; the card keeps
// an answer for its own main quest in its hand-off and sets itself up again from it in its
// next frame. Everything else runs on the main thread.
//
// Decisions:
// - The progress fill is CurrentValue / TargetValue in floating point; a target of 0 (nothing
//   to do) fills the bar when the side quest is completed and leaves it empty otherwise.
// - The card has three stars; a main quest with more side quests counts its stars on but only
//   the stars the card has are switched on.
// - Server texts (title, description) are shown as written: the texts are plain, markup in
//   them is not interpreted.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "client/comm/kcomm_events.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/math/color.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class KCanvas;
class KStarPanel;

class KQuestCard : public engine::Component {
  public:
    using MainQuest = kcomm_types::MainQuest;
    using SideQuest = kcomm_types::SideQuest;
    // A collected side quest's stars appear this long after the card is set up.
    static constexpr double kStarDelay = 0.5;
    // The description of a main quest whose three side quests are done.
    static constexpr const char* kCompletedText = "Completed";
    static constexpr engine::Color kCompletedColor = engine::Color::green();

    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtDescription;
    engine::Ref<engine::Text> txtReward;
    engine::Ref<engine::Text> txtProgress;
    engine::Ref<KStarPanel> starPanel;
    engine::Ref<engine::GameObject> goSuccessPanel;
    engine::Ref<engine::Button> goClaimButton;
    engine::Ref<engine::Image> imgProgressFill;
    engine::Ref<engine::Image> rewardIcon;
    // Completed side quests counted so far; kept between set-ups of the same card.
    float starCount = 0.0f;
    std::shared_ptr<const MainQuest> currentMain;
    // The side quest shown, inside currentMain; null when it shows none.
    const SideQuest* currentSide = nullptr;
    engine::Ref<KCanvas> go_Canvas;

    void SetupQuestCard(std::shared_ptr<const MainQuest> quest);
    // The claim button: shows the counted stars, flies the reward's gem icons to the counter
    // and asks the server for the reward of the side quest shown.
    void ClaimReward();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Handoff {
        std::atomic<std::int64_t> mainQuestId{0};
        std::atomic<bool> canUpdateCard{false};
        std::mutex mutex;
        std::shared_ptr<const MainQuest> tempMain;
        // Receive thread.
        void QuestUpdated(kcomm_types::Ref<MainQuest> quest);
    };

    void showSide(const SideQuest& side);
    void showStar(int index);
    engine::Routine showStarLater(int index);

    const std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Connections events_;
    engine::Color descriptionColor_ = engine::Color::white();
};

// The progress bar's fill for a side quest (see the decisions above).
float QuestProgressFill(const kcomm_types::SideQuest& side);
