#pragma once
// The user's data folder, where the stored settings and the game's own files live:
// $KORVELIN_DATA_HOME, else $XDG_DATA_HOME/korvelin, else $HOME/.local/share/korvelin, else
// ./korvelin-data. A variable that is set but empty counts as unset. The settings store and the
// platform's persistent data path both take it from here, so they never part ways.
#include <filesystem>

namespace engine::platform {

std::filesystem::path UserDataFolder();

}  // namespace engine::platform
