#pragma once
// The army list of the military headquarters (UIDialogArmyTraining) and the skill list of the
// skill centre (UIDialogSkillTraining): a grid of cards, four to a row, one per object of the
// cached list (KPlayerData::fa_objects), upgradable objects first. The army list builds its
// grid and then opens; the skill list opens and builds its grid at the end of the frame.
// Main thread.
#include <memory>

#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class RectTransform;
class Template;
class Transform;
}  // namespace engine
struct AttackerSide;

class KAttackerListDialog : public UIDialogBase {
  public:
    void Awake() override;

    engine::Ref<engine::RectTransform> rt_content;
    std::shared_ptr<engine::Template> rowTemplate;
    std::shared_ptr<engine::Template> cardTemplate;
    engine::Ref<engine::Button> closeButton;
    float f_contentSize = 339.0f;

  protected:
    explicit KAttackerListDialog(const AttackerSide& side) : side_(side) {}
    void open();

  private:
    int buildGrid();
    engine::Routine buildAtEndOfFrame();
    const AttackerSide& side_;
};

class UIDialogArmyTraining : public KAttackerListDialog {
  public:
    static inline engine::Ref<UIDialogArmyTraining> instance;
    UIDialogArmyTraining();
    static void Show();
    static void Hide();
    void Awake() override;
    void OnDestroy() override;
};

class UIDialogSkillTraining : public KAttackerListDialog {
  public:
    static inline engine::Ref<UIDialogSkillTraining> instance;
    UIDialogSkillTraining();
    static void Show();
    static void Hide();
    void Awake() override;
    void OnDestroy() override;
};
