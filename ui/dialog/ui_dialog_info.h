#pragma once
// UIDialogInfo: the info dialog of the selected building, filled from the cached building
// info (KPlayerData::fb_default): title, level, one stat row per stat ("Range" as the
// building's range text, "Damage Type" as words), the description, and for a producer its
// collect button, usable when something is ready. Reads only the cache. Main thread.
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine
class Building;
class KProgressRoot;

class UIDialogInfo : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogInfo> instance;

    static void Show(Building& building);
    static void Hide();
    void OnButtonOk();
    void KOnButtonHarvest();

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<Building> building;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::Text> textInfo;
    engine::Ref<engine::Text> prodTextInfo;
    engine::Ref<engine::Button> collectButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<KProgressRoot> ProgressRoot;

  private:
    void fill(Building& b);
};

// Builds the dialog under parent ("UIDialogInfo": "Dialog" with "Title", "Level", "Icon",
// "Info", "ProdInfo", "Collect", "Close" and the stat list "Progress").
UIDialogInfo* CreateInfoDialog(engine::Transform* parent);
