#pragma once
// PlayerPrefs: the static face of the current engine's stored settings (SettingsStore service).
// Without an installed store the engine uses one in memory; the executable installs the file
// store: engine.setService(std::make_shared<SettingsStore>(SettingsStore::defaultPath())).
#include <string>
#include <string_view>

namespace engine {

class SettingsStore;

class PlayerPrefs {
  public:
    static SettingsStore& store();
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace engine
