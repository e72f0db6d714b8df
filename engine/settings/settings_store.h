#pragma once
// Stored settings: integers and strings under text keys (case-sensitive), kept between runs.
//
// Changes live in memory until Save(), which writes all of them in one SQLite transaction
// (synchronous=FULL): a crash never loses what a finished Save wrote, nor leaves half of it.
// The engine also saves when the application is paused or quits, and the store saves when it
// is destroyed.
//
// A store whose file cannot be opened, is not a settings database, or is damaged is reported
// once (Log::error, failed(), error()) and works in memory with defaults; it never writes to
// that file, so nothing of what is left there is overwritten.
//
// Which file is the store's own: the store makes its file only where none is, whole, in one
// step (store_file.h), so a file found at the path must already be a settings database that
// holds the settings table of exactly the store's shape (key as primary key, int_value,
// text_value) and nothing else. Anything else is foreign and refused, left byte-identical: a
// 0-byte file (the store never leaves one, not even after a crash during a first run), a
// database with no table, other tables or another settings table (a column more or less).
//
// A key holds one kind: GetInt on a key holding a string gives the default (and the reverse).
// Secrets go through SetSecret/GetSecret, which store only the protected form (secret_codec.h).
//
// Game code reaches the engine's store through PlayerPrefs (player_prefs.h).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class SecretCodec;

class SettingsStore {
  public:
    // In memory only (tests; nothing persists).
    SettingsStore();
    // Backed by the file, created (readable by the owner only) with its folders when missing.
    explicit SettingsStore(const std::filesystem::path& file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The settings file "settings.sqlite" in the user's data folder (platform/data_folder.h).
    static std::filesystem::path defaultPath();
    static std::filesystem::path dataFolder();

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes every change since the last save. False (and a log line) when it could not; the
    // changes stay pending then. In memory or after a failed open: true, nothing written.
    bool Save();

    // Protected values: stored only as the codec's protected form. Without a codec SetSecret
    // stores nothing (and logs); a value that cannot be turned back reads as absent.
    void setCodec(std::shared_ptr<const SecretCodec> codec) { codec_ = std::move(codec); }
    void SetSecret(std::string_view key, std::string_view plain);
    std::string GetSecret(std::string_view key, std::string_view defaultValue = "") const;

    bool persistent() const { return db_ != nullptr; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }
    bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

  private:
    using Value = std::variant<std::int64_t, std::string>;
    void open();
    void fail(const std::string& reason);
    void touch(std::string_view key);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::string error_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool clearAll_ = false;
    std::shared_ptr<const SecretCodec> codec_;
};

}  // namespace engine
