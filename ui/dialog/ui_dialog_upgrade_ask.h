#pragma once
// UIDialogUpgradeAsk: the upgrade dialog of the selected building, filled from the cached
// building info (KPlayerData::fb_default and fb_upgrade): what the next level costs, its stats
// beside the current ones, the build time or the server's reason, and for the town hall below
// its maximum what the next level unlocks. Its button starts the upgrade; the building closes
// the dialog when the upgrade starts or is refused.
//
// Decision: the button sends one request per opening; further presses while that request
// waits for the building's answer send nothing (the dialog stays open until then).
//
// Main thread.
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class Building;
class KProgressRoot;
class KShopPriceRoot;
class KUnlockRoot;

class UIDialogUpgradeAsk : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogUpgradeAsk> instance;

    static void Show(Building& building);
    static void Hide();
    void OnButtonOk();

    void Awake() override;
    void OnDestroy() override;

    // An upgrade request of this opening went out.
    bool requestSent() const { return requestSent_; }

    engine::Ref<Building> building;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::GameObject> goNote;
    engine::Ref<engine::Text> NoteInfo;
    engine::Ref<engine::Text> textBuildTime;
    engine::Ref<engine::GameObject> go_UpgradePanel;
    engine::Ref<engine::GameObject> go_UpgradeButton;
    engine::Ref<engine::GameObject> go_UnlockPanel;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<KShopPriceRoot> PriceRoot;
    engine::Ref<KProgressRoot> ProgressRoot;
    engine::Ref<KUnlockRoot> UnlockRoot;

  private:
    void fill(Building& b);
    bool requestSent_ = false;
};

// Builds the dialog under parent ("UIDialogUpgradeAsk": "Dialog" with "Title", "Icon", "Note"
// with "NoteInfo", "UpgradePanel" with "BuildTime", the button "UpgradeButton", "UnlockPanel"
// with the list "Unlocks", the price list "Prices", the stat list "Progress" and "Close").
UIDialogUpgradeAsk* CreateUpgradeAskDialog(engine::Transform* parent);
