#pragma once
// UIDialogMessage: the game's one message box. A title, a message, optional price rows and one
// action button whose face and action follow eButtonBehaviour: confirm, offer paying with gems,
// cancel a running job, start an attack, or just close.
//
//   UIDialogMessage::Show("Cancel current upgrade?", "Stop", "Cancel Upgrade ?",
//                         UIDialogMessage::eBB_ABORT, building->gameObject());
//
// isModalShow is the process-wide "a modal panel is open" flag: the town ignores drags and
// the camera pauses its glide and shake while it is set. The dialogs and the command bar write
// it on the main thread, buildings from their event handlers on the receive thread. The box
// itself never touches it (SetModal is false). Everything else here runs on the main thread.
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "client/comm/kcomm_events.h"
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class Building;
class KShopPriceRoot;

class UIDialogMessage : public UIDialogBase {
  public:
    enum eButtonBehaviour : int {
        eBB_NONE = 0,
        eBB_CLOSE = 1,
        eBB_BUYWITHGEM = 2,
        eBB_ABORT = 4,
        eBB_ATTACK = 5,
        eBB_ATTACK_WITHGEM = 6,
        eBB_OK = 7,
        eBB_TRAINMAX = 8,
    };

    static inline std::atomic<bool> isModalShow{false};
    static inline engine::Ref<UIDialogMessage> instance;

    // Fills and opens the box. Only the first comma-separated piece of `buttons` is used; a
    // title of none hides the title bar (an empty one shows it empty); each `materials` entry
    // [type, amount] becomes a price row (shorter entries are skipped). With price rows the
    // message moves to the error line under them. `onFinished` is never called. Without a box
    // in the scene nothing is shown (logged).
    static void Show(const std::string& message, const std::string& buttons,
                     const std::optional<std::string>& title, eButtonBehaviour behave,
                     engine::GameObject* sender = nullptr,
                     kcomm_types::MissingResources materials = nullptr,
                     std::function<void()> onFinished = {});
    static void Hide();
    // True from the box's first frame after Show until Close.
    static bool IsShow();
    // Pays the building's pending job with gems, by its job type; other types send nothing. A
    // building not yet on the server waits for the reply to this request (StartRequestSent).
    static void startConstructionWithGem(Building& building);
    // Installs ModalHook::clearModalShow for the process (client/hooks/client_hooks.h).
    static void InstallModalReset();

    void OnBtnClick();
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::Ref<engine::Text> Title;
    engine::Ref<engine::RectTransform> trTitlebar;
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::Text> ErrorMsg;
    engine::Ref<KShopPriceRoot> fs_priceRoot;
    engine::Ref<engine::Button> b_btn;
    engine::Ref<engine::Button> ButtonExit;
    bool Initialized = false;
    bool InHiding = false;
    eButtonBehaviour ebb_currentBehaviour = eBB_NONE;
    engine::Ref<engine::GameObject> go_Sender;

  private:
    void fill(const std::string& message, const std::string& buttons,
              const std::optional<std::string>& title, eButtonBehaviour behave,
              engine::GameObject* sender, const kcomm_types::MissingResources& materials);
    void abortJob(const Building& building);
};

// Builds the message box under parent: the background with the panel "Dialog" holding
// "Titlebar/Title", "Message", "ErrorMsg", the price list "PriceRoot" (rows from the template
// at "Prefabs/UI/PriceRow", registered here when missing), the action button "Button" with its
// faces "WithGem/GemText", "WithGold/GoldText" and "Text", and "ButtonExit". Returns the box.
UIDialogMessage* CreateMessageBox(engine::Transform* parent);
