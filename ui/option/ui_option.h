#pragma once
// UIOption: the options dialog of the town: music and sound on or off, the buildings' and
// workers' shadow planes, the nickname, a web page and the log-out. The settings are saved to
// the stored settings at each change. An edited nickname is sent once the connection watchdog
// is online (held back meanwhile); the answer (KComm::KEventSetNickName, receive thread) is
// taken in the next frame: the town's label follows an accepted name, a refused one shows the
// server's error under the field. The dialog listens for the answer only while shown.
// Main thread except the answer's handler.
//
// Decisions:
// - The nickname and the server's error text are shown as written (plain texts, markup in
//   them not interpreted); the client sends the name as typed and leaves the rules of names to
//   the server.
// - The web page is the configured privacy-policy address (StartupSettings); the platform
//   opens only configured https addresses.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "ui/dialog/ui_dialog_base.h"
#include "ui/option/nickname_reply.h"

namespace engine {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace engine

class UIOption : public UIDialogBase {
  public:
    static inline engine::Ref<UIOption> instance;
    static constexpr const char* kShadowsOff = "SHADOWS (OFF)";
    static constexpr const char* kShadowsOn = "SHADOWS (ON)";
    static constexpr const char* kLogoutScene = "Connect";

    static void Show();
    static void Hide();
    // Does nothing: the dialog subscribes while it is shown.
    static void AddAllEvents() {}

    void MusicToggled();
    void SoundToggled();
    // needToSave (the shadow button): flips the setting and saves it; false (the town after
    // loading) only applies the stored setting.
    void removeShadows(bool needToSave);
    void valueChange(engine::InputField* field);
    void OnEditEnd(engine::InputField* field);
    // Closes the connection, deletes the stored player data and loads the connect scene.
    void Logout();
    void OpenURL(const std::string& url);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    engine::Ref<engine::Toggle> uiMusicToggle;
    engine::Ref<engine::Toggle> uiSoundToggle;
    engine::Ref<engine::Text> shadowText;
    engine::Ref<engine::InputField> if_Name;
    engine::Ref<engine::Text> txt_nameChangeError;
    engine::Ref<engine::Button> shadowButton;
    engine::Ref<engine::Button> logoutButton;
    engine::Ref<engine::Button> urlButton;
    engine::Ref<engine::Button> closeButton;
    // An edited name waits to be sent.
    bool willSendName = false;

  private:
    void onUrlButton();
    void onShadowButton() { removeShadows(true); }

    const std::shared_ptr<NicknameReply> reply_ = std::make_shared<NicknameReply>();
    engine::Connections events_;
};
