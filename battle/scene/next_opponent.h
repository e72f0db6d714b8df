#pragma once
// NextOpponent: the next-opponent panel of the battle HUD. Its button asks the server for
// another opponent; the answer 0 reloads the battle scene for the new opponent, 3 offers to
// pay with gems, 4 says the gems are short (each after 0.3 s); other answers change nothing.
// The find-opponent answer has already made the new opponent the player's current one.
//
// Threads: KFindOpponent runs on the receive thread and only stores the result and one flag
// in the hand-off; the fixed step on the main thread clears the flag and acts.
#include <atomic>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/signal.h"

class NextOpponent : public engine::Component {
  public:
    struct Handoff {
        std::atomic<int> i_result{0};
        std::atomic<bool> canChangeScene{false};
        std::atomic<bool> canShowMessage{false};
        void KFindOpponent(int result);
    };

    // The panel's button handler: findOpponent(withGem 0) when the connection manager exists.
    void OnNextOpponent();
    // Subscribes the answer's handler again after a reconnect (exactly once afterwards).
    void AddAllEvents();

    int lastResult() const { return handoff_->i_result; }
    const std::shared_ptr<Handoff>& handoff() const { return handoff_; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    engine::Routine showMessage(int result);
    std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Connections events_;
};
