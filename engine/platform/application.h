#pragma once
// Application services: open a web page, quit, keep the screen awake, the persistent and the
// application data folders, network reachability, screenshots. Headless: pages are logged and
// remembered, quit raises a flag the main loop reads, a screenshot only logs the file name it
// was asked for.
#include <string>
#include <vector>

#include "engine/platform/platform_config.h"

namespace engine::platform {

// True for an absolute https address without white space or control characters.
bool IsSafeHttpsUrl(const std::string& url);

class Application {
  public:
    explicit Application(const PlatformConfig& config);
    virtual ~Application() = default;

    // Opens the page in the browser. Refused (false, warning logged) unless it is a safe https
    // address listed in the configuration.
    virtual bool OpenURL(const std::string& url);
    // Asks the main loop to end after the current frame (the current engine, if any, sends
    // its quit callbacks).
    virtual void Quit();
    bool quitRequested() const { return quitRequested_; }
    // Keeps the screen from sleeping (true) or lets the system decide again
    // (Screen::sleepTimeout follows).
    virtual void SetKeepScreenAwake(bool awake);
    bool keepScreenAwake() const { return keepAwake_; }
    NetworkReachability internetReachability() const { return reachability_; }
    void setInternetReachability(NetworkReachability r) { reachability_ = r; }
    const std::string& persistentDataPath() const { return dataPath_; }
    // The application's data folder (PlatformConfig::dataPath).
    const std::string& dataPath() const { return appDataPath_; }
    // Headless: writes "Screenshot requested: <file name>" to the log (control characters
    // shown as '?') and remembers the name; no file is written.
    virtual void CaptureScreenshot(const std::string& filename);
    const std::vector<std::string>& screenshots() const { return screenshots_; }
    // Pages opened so far (headless record, for tests).
    const std::vector<std::string>& openedUrls() const { return opened_; }

  private:
    std::vector<std::string> allowed_;
    std::vector<std::string> opened_;
    std::string dataPath_;
    std::string appDataPath_;
    std::vector<std::string> screenshots_;
    NetworkReachability reachability_;
    bool quitRequested_ = false;
    bool keepAwake_ = false;
};

// The data folder a configuration names (see PlatformConfig::persistentDataPath).
std::string ResolvePersistentDataPath(const PlatformConfig& config);
// The application data folder a configuration names (see PlatformConfig::dataPath).
std::string ResolveDataPath(const PlatformConfig& config);

}  // namespace engine::platform
