/*
 * Carries out application requests by recording them in the object, logging them and, for quitting
 * and sleep, passing them on to Engine and Screen. Paths, allowed pages and the initial
 * reachability are taken from the configuration at construction. OpenURL needs both the format
 * check and a match in that list before it records a page.
 */
#include "engine/platform/application.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/platform/data_folder.h"
#include "engine/render/screen.h"

namespace engine::platform {

bool IsSafeHttpsUrl(const std::string& url) {
    const std::string scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > 2048)
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    for (char c : url) {
        // Where char is signed, bytes above 0x7f are negative and would fail the <= 0x20 test
        // without this conversion.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    }
    char first = url[scheme.size()];
    return first != '/' && first != '@' && first != ':';
}

std::string ResolvePersistentDataPath(const PlatformConfig& config) {
    if (!config.persistentDataPath.empty())
        return config.persistentDataPath;
    return UserDataFolder().string();
}

std::string ResolveDataPath(const PlatformConfig& config) {
    if (!config.dataPath.empty())
        return config.dataPath;
    // A persistent path of /tmp/a gives /tmp/a/Data, unless dataPath is set.
    return ResolvePersistentDataPath(config) + "/Data";
}

Application::Application(const PlatformConfig& config)
    : allowed_(config.allowedUrls),
      dataPath_(ResolvePersistentDataPath(config)),
      appDataPath_(ResolveDataPath(config)),
      reachability_(config.reachability) {}

void Application::CaptureScreenshot(const std::string& filename) {
    std::string shown = filename;
    for (char& c : shown) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            c = '?';
    }
    // The list keeps the name as given; only the logged copy is altered, so a line break in it
    // cannot split the log entry.
    screenshots_.push_back(filename);
    Log::info("Screenshot requested: " + shown);
}

bool Application::OpenURL(const std::string& url) {
    if (!IsSafeHttpsUrl(url)) {
        Log::warning("OpenURL refused: not a plain https address");
        return false;
    }
    // The whole string must be equal, including case, so an extra slash or an upper-case scheme is
    // refused unless listed that way.
    if (std::find(allowed_.begin(), allowed_.end(), url) == allowed_.end()) {
        Log::warning("OpenURL refused: address is not in the configured pages");
        return false;
    }
    opened_.push_back(url);
    Log::info("OpenURL: " + url);
    return true;
}

void Application::Quit() {
    quitRequested_ = true;
    Log::info("Application quit requested");
    // With no current engine, the flag alone carries the request.
    if (Engine* e = Engine::currentOrNull())
        e->quit();
}

void Application::SetKeepScreenAwake(bool awake) {
    keepAwake_ = awake;
    Screen::setSleepTimeout(awake ? Screen::NeverSleep : Screen::SystemSetting);
}

}  // namespace engine::platform
