/*
 * Forwards each call to the SettingsStore service of the current engine and keeps no state of its
 * own. The store is looked up anew on every call, so no reference outlives a change of engine.
 * Setters and deletes change the store's memory; Save() passes them on to its file.
 */
#include "engine/settings/player_prefs.h"

#include "engine/core/engine.h"
#include "engine/settings/settings_store.h"

namespace engine {

SettingsStore& PlayerPrefs::store() {
    return Engine::current().service<SettingsStore>();
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return store().HasKey(key);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return store().GetInt(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return store().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    store().SetInt(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store().SetString(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    store().DeleteAll();
}
bool PlayerPrefs::Save() {
    return store().Save();
}

}  // namespace engine
