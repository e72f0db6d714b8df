#pragma once
// ConnectPanel: the connect scene ("Connect") for test accounts. The connect button logs in by
// mail: any text but "gc" in the mail field is a test account, logged in as
// <text>@<test mail domain> with the configured test password (the password field is not
// read); "gc" goes on to the game-services start-up of the intro. The country lookup runs
// first; its answer starts the connect or the intro.
//
// A mail kept from an earlier run with no password connects at once when the scene starts,
// but only when a test password is configured; without one the scene waits for the player,
// so it never logs in by itself with an empty password.
#include <atomic>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"

namespace engine {
class InputField;
class Template;
class Text;
}  // namespace engine

class ConnectPanel : public engine::Component {
  public:
    static inline engine::Ref<ConnectPanel> instance;

    engine::Ref<engine::InputField> if_Email;
    engine::Ref<engine::InputField> if_Password;
    engine::Ref<engine::Text> txt_version;
    std::shared_ptr<engine::Template> go_commManagerPrefab;

    struct Handoff {
        std::atomic<bool> b_canInitServer{false};
        std::atomic<bool> b_canLoadIntro{false};
        void serverConnected();
        void loginFinished();
    };
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

    // The connect button.
    void initConnection();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Subscribes both handlers (exactly once each, whatever was subscribed before).
    void listen();

    engine::Connections events_;
};

// Builds the objects of the "Connect" scene.
void BuildConnectScene();
