/*
 * Owns the process's platform and builds its services from one configuration. poll() drives the
 * sign-in and then the country lookup, whose callbacks run inside it; pings are handed to the
 * caller, who polls them.
 */
#include "engine/platform/platform.h"

#include "engine/core/engine.h"
#include "engine/log.h"

namespace engine::platform {

namespace {

std::unique_ptr<Platform>& slot() {
    static std::unique_ptr<Platform> platform;
    return platform;
}

}  // namespace

Platform::Platform(const PlatformConfig& config) : config_(config) {
    if (config_.kind != "headless") {
        Log::warning("platform kind '" + config_.kind + "' is not built here; using headless");
        // Changed in the member copy, so config() reports the kind really in use.
        config_.kind = "headless";
    }
    gameServices_ = std::make_unique<HeadlessGameServices>(config_);
    countryLookup_ = std::make_unique<HttpCountryLookup>(config_);
    application_ = std::make_unique<Application>(config_);
}

Platform::~Platform() = default;

std::unique_ptr<ServerPing> Platform::Ping(const std::string& host, int port) const {
    return std::make_unique<ServerPing>(host, port, config_.pingTimeoutMs);
}

void Platform::poll() {
    gameServices_->poll();
    countryLookup_->poll();
}

Platform& Platform::current() {
    auto& p = slot();
    if (!p)
        p = std::make_unique<Platform>(PlatformConfig{});
    return *p;
}

void Platform::install(std::unique_ptr<Platform> platform) {
    // Destroys the platform installed before, so references taken from it end here. Installing
    // null makes the next current() build the default.
    slot() = std::move(platform);
}

int AttachPlatform(Engine& engine) {
    // Looks up current() every frame, so a platform installed later is polled too.
    return engine.addSystem(FramePoint::FrameStart, [] { Platform::current().poll(); });
}

}  // namespace engine::platform
