#pragma once
// The protected form of the stored password ("KPass").
//
// The password is sealed with libsodium's secret box (engine::SecretCodec) under a key kept in
// the file "settings.key" beside the settings file, readable by the user only (0600); the file
// stands in for the platform's protected key storage and is made on first use. A store kept
// in memory only gets a key that lives as long as the process.
#include <filesystem>

namespace engine {
class SettingsStore;
}

// The key file used for the store (empty for a store kept in memory).
std::filesystem::path passwordKeyFile(const engine::SettingsStore& store);

// Gives the store its protecting codec. An existing key file that others may read is first
// narrowed to 0600. False (and a log line) when no key could be had: protected values then read
// as absent and are not stored.
bool installPasswordCodec(engine::SettingsStore& store);
