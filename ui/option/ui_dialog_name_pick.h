#pragma once
// UIDialogNamePick: the tutorial's nickname step (not modal). The player keeps the proposed
// name or takes the typed one; the name goes to the server with the request for the next
// tutorial step, and the buttons wait for the answer (KComm::KEventSetNickName, receive
// thread). An accepted name ends the tutorial on the client: the town's label and HUD buttons
// come back, taps are allowed again and the picker closes. A refused one shows the server's
// error and the buttons work again. Main thread except the answer's handler.
//
// Decisions:
// - The client sends the name as typed (the typed text when it differs from the nickname,
//   with keep set when it is the nickname); the server decides what names it takes.
// - The server's error text is shown as written (a plain text, markup not interpreted).
// - Nothing is sent, and the buttons stay usable, while there is no connection manager.
// - The answer's handler is subscribed once (at creation, when enabled, in AddAllEvents).
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "ui/dialog/ui_dialog_base.h"
#include "ui/option/nickname_reply.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine
class REFInputField;

class UIDialogNamePick : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogNamePick> instance;
    // OnBtnClick's behaviours.
    static constexpr int kTakeTyped = 0;
    static constexpr int kKeepCurrent = 1;

    static void Show();
    static void Hide();
    static bool IsShow();
    static void AddAllEvents();

    void OnBtnClick(int behave);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    engine::Ref<engine::Text> Message;
    // Keeps the current name.
    engine::Ref<engine::Button> b_btn;
    // Takes the typed name.
    engine::Ref<engine::Button> b_btn2;
    engine::Ref<REFInputField> inputField;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::RectTransform> trTitlebar;
    bool Initialized = false;
    bool InHiding = false;

  private:
    void subscribe();
    void close();
    void setButtons(bool interactable);
    void onKeep() { OnBtnClick(kKeepCurrent); }
    void onTake() { OnBtnClick(kTakeTyped); }

    const std::shared_ptr<NicknameReply> reply_ = std::make_shared<NicknameReply>();
    engine::Connections events_;
};
