/*
 * Plays through a sign-in with no real service, using the account from the configuration.
 * Authenticate() only stores the callback and marks the sign-in as in progress; the next poll()
 * settles the state and reports it. The account getters depend on that state and hide the
 * configured values until it is SignedIn.
 */
#include "engine/platform/game_services.h"

#include "engine/log.h"

namespace engine::platform {

HeadlessGameServices::HeadlessGameServices(const PlatformConfig& config)
    : accountId_(config.accountId), displayName_(config.displayName) {
    if (config.alreadySignedIn && !accountId_.empty())
        state_ = SignInState::SignedIn;
}

void HeadlessGameServices::Activate() {
    if (activated_)
        return;
    activated_ = true;
    Log::debug("game services: headless sign-in active");
}

void HeadlessGameServices::Authenticate(Callback callback) {
    pending_ = std::move(callback);
    // An account already signed in keeps its state, so poll() skips the decision and reports
    // success.
    if (state_ != SignInState::SignedIn)
        state_ = SignInState::InProgress;
}

void HeadlessGameServices::poll() {
    if (!pending_)
        return;
    if (state_ == SignInState::InProgress) {
        state_ = accountId_.empty() ? SignInState::NotSignedIn : SignInState::SignedIn;
    }
    // Emptied before the call so that the callback can start another sign-in.
    Callback done = std::move(pending_);
    pending_ = nullptr;
    done(state_ == SignInState::SignedIn);
}

std::string HeadlessGameServices::accountId() const {
    return state_ == SignInState::SignedIn ? accountId_ : std::string();
}

std::string HeadlessGameServices::displayName() const {
    return state_ == SignInState::SignedIn ? displayName_ : std::string();
}

}  // namespace engine::platform
