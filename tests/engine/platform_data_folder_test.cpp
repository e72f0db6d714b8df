/*
 * Checks that the platform layer and the settings store, asked separately, settle on the same data
 * folder for each mix of environment variables. Each row of the table puts three variables in
 * place through scoped objects, then compares the resolved path, the settings paths and a live
 * Platform's data path with one expected folder. The variables belong to the whole process, so
 * they are put back after each row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"

namespace fs = std::filesystem;
using namespace engine::platform;

namespace {

// Sets (or, with nullopt, clears) one variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty old_ means that the variable did not exist, which differs from an empty value,
        // so it is removed again.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(PlatformDataFolder, StoredDataAndSettingsShareOneFolderWhateverTheVariablesSay) {
    struct Case {
        const char* name;
        std::optional<std::string> own, xdg, home;
        std::string folder;
    } cases[] = {
        {"own variable first", "/tmp/kv-own", "/tmp/kv-xdg", "/tmp/kv-home", "/tmp/kv-own"},
        {"own variable alone", "/tmp/kv-own", std::nullopt, std::nullopt, "/tmp/kv-own"},
        {"data home", std::nullopt, "/tmp/kv-xdg", "/tmp/kv-home", "/tmp/kv-xdg/korvelin"},
        {"empty own variable is unset", "", "/tmp/kv-xdg", std::nullopt, "/tmp/kv-xdg/korvelin"},
        {"home", std::nullopt, std::nullopt, "/tmp/kv-home", "/tmp/kv-home/.local/share/korvelin"},
        {"nothing set", std::nullopt, "", std::nullopt, "./korvelin-data"},
    };
    for (const auto& c : cases) {
        // All three are set or cleared in each row, so the machine's own environment cannot decide
        // the result.
        ScopedEnv own("KORVELIN_DATA_HOME", c.own);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(fs::path(ResolvePersistentDataPath(PlatformConfig{})), fs::path(c.folder))
            << c.name;
        EXPECT_EQ(engine::SettingsStore::dataFolder(), fs::path(c.folder)) << c.name;
        EXPECT_EQ(engine::SettingsStore::defaultPath(), fs::path(c.folder) / "settings.sqlite")
            << c.name;
        Platform platform(PlatformConfig{});
        EXPECT_EQ(fs::path(platform.application().dataPath()), fs::path(c.folder) / "Data")
            << c.name;
    }
    ScopedEnv own("KORVELIN_DATA_HOME", "/tmp/kv-own");
    PlatformConfig config;
    config.persistentDataPath = "/tmp/kv-chosen";
    EXPECT_EQ(ResolvePersistentDataPath(config), "/tmp/kv-chosen") << "a configured folder wins";
}
