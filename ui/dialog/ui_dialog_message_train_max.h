#pragma once
// UIDialogMessageTrainMax: a two-button variant of the message box that offers to fill the
// training queue to the maximum or with what is available. Nothing in the game opens it yet;
// it is kept ready with its buttons. Like the message box it never touches the modal flag.
// Main thread.
#include <string>

#include "client/comm/kcomm_events.h"
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class KShopPriceRoot;

class UIDialogMessageTrainMax : public UIDialogBase {
  public:
    enum eButtonTrainMax : int {
        eBB_NONE = 0,
        eBB_CLOSE = 1,
        eBB_BUYWITHGEM = 2,
        eBB_TRAINMAX = 3
    };

    static inline engine::Ref<UIDialogMessageTrainMax> instance;

    // Writes the title and the message, rebuilds the price rows from materials ([type, amount]
    // entries) and opens. Without a box in the scene nothing happens.
    static void Show(const std::string& message, const std::string& buttons,
                     const std::string& title, kcomm_types::MissingResources materials);
    static void Hide();
    static bool IsShow();

    // Logs "OnBtnClick"; for eBB_BUYWITHGEM trains the selected building's unit with gems
    // (nothing is sent without a selection or a connection manager); then closes.
    void OnBtnClick(int id);
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Button> ButtonExit;
    engine::Ref<KShopPriceRoot> fs_priceRoot;
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::Button> b_fillMax;
    engine::Ref<engine::Button> b_fillAvailable;
    bool Initialized = false;
    bool InHiding = false;
};
