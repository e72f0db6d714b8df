#pragma once
// ReconnectScene: a small developer scene to try the connection by hand. Its Connect button
// creates a connection manager when none exists, listens for the session answer and starts a
// new session; its Disconnect button stops listening, closes the connection and shows
// "Disconnected"; the frame after the session answer it shows "Connected".
#include <atomic>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"

namespace engine {
class Template;
class Text;
}  // namespace engine

class ReconnectScene : public engine::Component {
  public:
    engine::Ref<engine::Text> txt_state;
    std::shared_ptr<engine::Template> go_commManagerPrefab;

    struct Handoff {
        std::atomic<bool> connected{false};
        void Connected();
    };
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

    void ConnectPressed();
    void DisconnectPressed();

    void Update() override;
    void OnDestroy() override;

  private:
    engine::Connections events_;
};
