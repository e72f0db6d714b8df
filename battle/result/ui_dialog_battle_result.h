#pragma once
// UIDialogBattleResult: the dialog the battle opens with the server's end report. It shows
// victory or defeat, the cups won or lost, the resources looted and the units lost (each entry
// fading in after its own delay), reveals the stars one by one with their sound, and its OK
// button leads back to the town. One long-lived object in the battle scene
// (UIDialogBattleResult::instance), modal, inactive until the attack ends. Main thread.
#include <vector>

#include "battle/result/star_panel.h"
#include "client/records/battle_records.h"
#include "client/services/be_tween.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class UIDialogBattleResult : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogBattleResult> instance;

    // Fills and opens the dialog on the instance.
    static void Show(bool _GameWin, const KEndAttackReport& rep);
    // Closes it.
    static void Hide();
    // The OK button: back to the town through the battle's way out.
    void OnButtonOk();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Entry template: a child "Icon" image, a child "Text" text and a CanvasGroup.
    std::shared_ptr<engine::Template> prefUIBattleRewardItem;
    engine::Ref<engine::Transform> trRootReward;
    engine::Ref<engine::Transform> trRootCasualties;
    engine::Ref<engine::Text> textNoReward;
    engine::Ref<engine::Text> textNoCasualties;
    engine::Ref<engine::Text> textInfo;
    engine::Ref<engine::Button> returnButton;
    engine::Ref<StarPanel> starPanel;

    bool GameWin = false;
    KEndAttackReport endReport;
    float starCount = 0.0F;
    float soundTime = 0.5F;
    bool canShowStars = true;

    // The fade-in of each entry of the last fill, in the order they were made.
    const std::vector<engine::Ref<BETween>>& entryFades() const { return entryFades_; }

  private:
    void fill(bool win, const KEndAttackReport& rep);
    void addEntry(engine::Transform* parent, const std::string& icon,
                  const engine::SpritePtr& sprite, const std::string& text, float delay);
    engine::Routine revealStars(int count);

    std::vector<engine::Ref<BETween>> entryFades_;
};
