#pragma once
// The upgrade dialogs of a unit kind (UIDialogArmyUpgrade) and a skill (UIDialogSkillUpgrade),
// filled from the cached upgrade info (KPlayerData::fa_upgrade): portrait, the next level's
// stats, prices and time, the title "Upgrade " + name + " to Level " + level + "?". The
// upgrade button closes the dialog and asks the selected building to upgrade the object; back
// reopens the list. Main thread.
#include <string>

#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
struct AttackerSide;
class KProgressRoot;
class KShopPriceRoot;

class KAttackerUpgradeDialog : public UIDialogBase {
  public:
    void Awake() override;
    void back();
    void UpgradePressed();

    int i_ID = 0;
    std::string s_UniqueID;
    engine::Ref<engine::Image> img_Portrait;
    engine::Ref<engine::Text> txt_btnTime;
    engine::Ref<engine::Text> txt_Title;
    engine::Ref<KShopPriceRoot> PriceRoot;
    engine::Ref<KProgressRoot> ProgressRoot;
    engine::Ref<engine::Button> btn_upgrade;
    engine::Ref<engine::Button> btn_back;
    engine::Ref<engine::Button> closeButton;

  protected:
    explicit KAttackerUpgradeDialog(const AttackerSide& side) : side_(side) {}
    void fill(int id, const std::string& uniqueId);

  private:
    const AttackerSide& side_;
};

class UIDialogArmyUpgrade : public KAttackerUpgradeDialog {
  public:
    static inline engine::Ref<UIDialogArmyUpgrade> instance;
    UIDialogArmyUpgrade();
    static void Show(int id, const std::string& uniqueId);
    static void Hide();
    void BackToArmy() { back(); }
    void Awake() override;
    void OnDestroy() override;
};

class UIDialogSkillUpgrade : public KAttackerUpgradeDialog {
  public:
    static inline engine::Ref<UIDialogSkillUpgrade> instance;
    UIDialogSkillUpgrade();
    static void Show(int id, const std::string& uniqueId);
    static void Hide();
    void BackToSkill() { back(); }
    void Awake() override;
    void OnDestroy() override;
};
