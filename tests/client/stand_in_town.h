#pragma once
// A stand-in "Town" for the client's own tests: the client core may not depend on the game, so
// its start-up and watchdog tests register this small scene instead of the game's town. It does
// what those tests look at in the town: the watchdog overlay under "Canvas", a controller that
// makes itself the current scene, subscribes its events (again after a reconnect, through
// AddAllEvents), logs every request sent ("request: <root key>"),
// forwards focus changes, and asks for the player's base one second after it starts.
#include <atomic>
#include <memory>
#include <string>

#include "client/records/user.h"
#include "client/scene/scene_base.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

class KServerPanel;

namespace startup_test {

class StandInTown : public SceneBase {
  public:
    static inline engine::Ref<StandInTown> instance;

    // Shared with the handlers, which run on the sending and the receive threads.
    struct Handoff {
        std::atomic<bool> b_userDataArrived{false};
        void onSend(const std::string& request);
        void onUserData(std::shared_ptr<const User> user);
    };

    // User-map answers taken so far (on the main thread, in the frame after their arrival).
    int userDataCount() const { return userDataCount_; }

    void AddAllEvents() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

  private:
    engine::Routine requestUserMap();

    const std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Ref<KServerPanel> serverPanel_;
    int userDataCount_ = 0;
    engine::Connections events_;
};

// Registers StandInTown as "Town" on the current engine.
void RegisterStandInTown();

}  // namespace startup_test
