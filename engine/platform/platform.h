#pragma once
// The platform services of the process, built from a configuration. The main loop (or a test)
// installs one with Platform::install() and calls poll() once per frame on the main thread;
// game code reaches the services through Platform::current(). Main thread only.
#include <memory>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/country_lookup.h"
#include "engine/platform/game_services.h"
#include "engine/platform/platform_config.h"
#include "engine/platform/server_ping.h"

namespace engine {
class Engine;
}

namespace engine::platform {

class Platform {
  public:
    // Builds the implementations the configuration names; an unknown kind falls back to
    // headless with a warning.
    explicit Platform(const PlatformConfig& config);
    ~Platform();

    GameServices& gameServices() { return *gameServices_; }
    CountryLookup& countryLookup() { return *countryLookup_; }
    Application& application() { return *application_; }
    const PlatformConfig& config() const { return config_; }
    // Starts a ping of the server; poll the result, or keep it and read isDone().
    std::unique_ptr<ServerPing> Ping(const std::string& host, int port) const;

    // Advances the sign-in and the country lookup; runs their callbacks.
    void poll();

    // The process's platform. current() builds a headless default when none is installed.
    static Platform& current();
    static void install(std::unique_ptr<Platform> platform);

  private:
    PlatformConfig config_;
    std::unique_ptr<GameServices> gameServices_;
    std::unique_ptr<CountryLookup> countryLookup_;
    std::unique_ptr<Application> application_;
};

// Polls Platform::current() at the start of every frame of the engine. Returns the system id.
int AttachPlatform(Engine& engine);

}  // namespace engine::platform
