/*
 * Works out the data folder afresh from the environment at each call and returns the path without
 * creating it.
 */
#include "engine/platform/data_folder.h"

#include <cstdlib>

namespace engine::platform {

namespace {
std::filesystem::path envPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}
}  // namespace

std::filesystem::path UserDataFolder() {
    // This variable names the folder itself, so no subfolder is appended as for the two below.
    if (auto own = envPath("KORVELIN_DATA_HOME"); !own.empty())
        return own;
    if (auto xdg = envPath("XDG_DATA_HOME"); !xdg.empty())
        return xdg / "korvelin";
    if (auto home = envPath("HOME"); !home.empty())
        return home / ".local" / "share" / "korvelin";
    return std::filesystem::path(".") / "korvelin-data";
}

}  // namespace engine::platform
