#pragma once
// Game-services sign-in. Non-blocking: Authenticate() begins it and poll() (once per frame)
// completes it; the callback runs from poll() on the main thread.
#include <functional>
#include <string>

#include "engine/platform/platform_config.h"

namespace engine::platform {

enum class SignInState { NotStarted, InProgress, SignedIn, NotSignedIn };

class GameServices {
  public:
    using Callback = std::function<void(bool success)>;
    virtual ~GameServices() = default;
    // Prepares the service (configuration, debug log); idempotent.
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    // Starts a sign-in; the callback gets the outcome. A second call while one runs only
    // replaces the callback.
    virtual void Authenticate(Callback callback) = 0;
    virtual void poll() = 0;
    virtual SignInState state() const = 0;
    // The signed-in account; empty while not signed in.
    virtual std::string accountId() const = 0;
    virtual std::string displayName() const = 0;
};

// Signs in the account named by the configuration one frame after Authenticate(); an empty
// account id gives "not signed in".
class HeadlessGameServices final : public GameServices {
  public:
    explicit HeadlessGameServices(const PlatformConfig& config);
    void Activate() override;
    bool IsAuthenticated() const override { return state_ == SignInState::SignedIn; }
    void Authenticate(Callback callback) override;
    void poll() override;
    SignInState state() const override { return state_; }
    std::string accountId() const override;
    std::string displayName() const override;

  private:
    std::string accountId_;
    std::string displayName_;
    bool activated_ = false;
    SignInState state_ = SignInState::NotStarted;
    Callback pending_;
};

}  // namespace engine::platform
