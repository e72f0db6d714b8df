#pragma once
// The info dialogs of a unit kind (UIDialogArmyInfo) and a skill (UIDialogSkillInfo), filled
// from the cached info (KPlayerData::fa_default): portrait, one text stat row per stat, the
// title name + " at Level " + level. Back reopens the list from the cached list, without a new
// request. Main thread.
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
struct AttackerSide;
class KProgressRoot;

class KAttackerInfoDialog : public UIDialogBase {
  public:
    void Awake() override;
    void back();

    engine::Ref<KProgressRoot> ProgressRoot;
    engine::Ref<engine::Text> txt_Title;
    engine::Ref<engine::Image> img_Portrait;
    engine::Ref<engine::Button> btn_back;
    engine::Ref<engine::Button> closeButton;

  protected:
    explicit KAttackerInfoDialog(const AttackerSide& side) : side_(side) {}
    void fill(int id);

  private:
    const AttackerSide& side_;
};

class UIDialogArmyInfo : public KAttackerInfoDialog {
  public:
    static inline engine::Ref<UIDialogArmyInfo> instance;
    UIDialogArmyInfo();
    static void Show(int id);
    static void Hide();
    void BackToArmy() { back(); }
    void Awake() override;
    void OnDestroy() override;
};

class UIDialogSkillInfo : public KAttackerInfoDialog {
  public:
    static inline engine::Ref<UIDialogSkillInfo> instance;
    UIDialogSkillInfo();
    static void Show(int id);
    static void Hide();
    void BackToSkill() { back(); }
    void Awake() override;
    void OnDestroy() override;
};
