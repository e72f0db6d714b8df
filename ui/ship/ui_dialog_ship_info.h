#pragma once
// UIDialogShipInfo: the info of an army in the airship's army list, filled from the cached
// info (KPlayerData::fa_default). Back reopens the army list from the cache. Main thread.
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class KProgressRoot;

class UIDialogShipInfo : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogShipInfo> instance;

    static void Show(int id);
    static void Hide();
    void BackToArmy();

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<KProgressRoot> ProgressRoot;
    engine::Ref<engine::Text> txt_Title;
    engine::Ref<engine::Image> img_Portrait;
    engine::Ref<engine::Button> btn_back;

  private:
    void fill(int id);
};
