/*
 * Holds all settings in a map that answers every read, with an SQLite file behind it that is read
 * once on opening and written in Save(). Setters and deletes change the map and note the key as
 * changed; Save() then brings the rows of those keys in line with the map. open() runs its checks
 * in order from the least to the most trusting and goes through fail() at the first problem, which
 * drops the connection. From then on a null db_ means memory only, and the rest of the class
 * relies on that.
 */
#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include "engine/log.h"
#include "engine/platform/data_folder.h"
#include "engine/settings/secret_codec.h"
#include "engine/settings/store_file.h"

namespace engine {

namespace {
// Finalizes a statement on every path out.
struct Statement {
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// The message is allocated by SQLite, so it is copied into error before being freed; when there is
// none, the connection's last error stands in.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// The store's one table, as the store makes it in a new file.
constexpr const char* kSchema =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)";

// What makes the database not the store's own: anything beside the settings table (and the
// index of its key), or a settings table of another shape. Empty when it is the store's.
std::string shapeProblem(sqlite3* db) {
    // The escape makes the underscore literal: sqlite_autoindex_settings_1, the index of the key,
    // is passed over, while a table named sqlitex counts as foreign. One row is enough to refuse
    // the file.
    Statement objects;
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name FROM sqlite_master WHERE NOT (type = 'table' AND "
                           "name = 'settings') AND "
                           "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &objects.stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    if (sqlite3_step(objects.stmt) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(objects.stmt, 0));
        return std::string("holds another ") + (type ? type : "object");
    }
    Statement columns;
    // For a table that does not exist this gives no rows instead of an error, which is why an
    // empty set below means there is no settings table.
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1,
                           &columns.stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::set<std::string, std::less<>> seen;
    bool keyIsPrimary = false;
    while (sqlite3_step(columns.stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, 0));
        const std::string column = name ? name : "";
        if (column != "key" && column != "int_value" && column != "text_value")
            return "the settings table has another column";
        seen.insert(column);
        // pk is the column's position in the primary key counted from 1, and 0 for a column
        // outside it.
        if (column == "key")
            keyIsPrimary = sqlite3_column_int(columns.stmt, 1) == 1;
    }
    if (seen.empty())
        return "no settings table";
    // Other names were refused in the loop, so three distinct names mean that all the columns are
    // there.
    if (seen.size() != 3)
        return "the settings table lacks a column";
    if (!keyIsPrimary)
        return "the settings table has no key";
    return {};
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::filesystem::path& file) : path_(file) {
    open();
}

// Save() needs the connection, so it comes before the close. A failure here is only logged, and
// the pending changes go with the object.
SettingsStore::~SettingsStore() {
    if (db_ && hasUnsavedChanges())
        Save();
    if (db_)
        sqlite3_close_v2(db_);
}

std::filesystem::path SettingsStore::dataFolder() {
    return platform::UserDataFolder();
}

std::filesystem::path SettingsStore::defaultPath() {
    return dataFolder() / "settings.sqlite";
}

// May run while a Statement in open() is still alive. sqlite3_close_v2 allows that and frees the
// connection once the last statement is finalized. Clearing values_ discards rows already loaded,
// so a failed read does not leave half of the settings.
void SettingsStore::fail(const std::string& reason) {
    error_ = reason;
    Log::error("Stored settings at " + path_.string() + " cannot be used (" + reason +
               "); starting with defaults, the file is left untouched");
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
}

void SettingsStore::open() {
    std::error_code ec;
    if (path_.has_parent_path())
        std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec)
        return fail("cannot create folder: " + ec.message());
    std::string error;
    if (settings_file::CreateStoreFile(path_, kSchema, error) == settings_file::Created::Failed)
        return fail(error);
    // From here on the file may be anyone's: nothing is written until it has proven ours.
    if (auto foreign = settings_file::ForeignFileReason(path_); !foreign.empty())
        return fail(foreign);
    // Opened without the create flag, so a file that vanished since the checks gives an error, not
    // a new empty database. SQLite may hand back a connection even on failure; it carries the
    // message, and fail() closes it.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return fail(reason);
    }
    // Waits up to 2000 ms for another connection's lock before a statement gives up as busy.
    sqlite3_busy_timeout(db_, 2000);
    // quick_check first: a damaged or foreign file must fail before anything is written.
    {
        Statement check;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr) != SQLITE_OK)
            return fail(sqlite3_errmsg(db_));
        int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW)
            return fail(sqlite3_errmsg(db_));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!text || std::string_view(text) != "ok")
            return fail(std::string("damaged: ") + (text ? text : "?"));
    }
    if (auto shape = shapeProblem(db_); !shape.empty())
        return fail("not a settings store: " + shape);
    // This setting belongs to the connection and is not kept in the file, so it is needed on each
    // open.
    if (!exec(db_, "PRAGMA synchronous=FULL", error))
        return fail(error);
    Statement read;
    if (sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &read.stmt,
                           nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    int rc;
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 0));
        if (!key)
            continue;
        // The type of text_value decides the kind: text gives a string, and anything else is read
        // as an integer. The byte count keeps NUL characters inside the text.
        if (sqlite3_column_type(read.stmt, 2) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 2));
            values_[key] =
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(read.stmt, 2)));
        } else {
            values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(read.stmt, 1));
        }
    }
    // The loop also ends on an error, and only SQLITE_DONE means that every row was read.
    if (rc != SQLITE_DONE)
        return fail(sqlite3_errmsg(db_));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    // get_if gives null when the key holds a string, which leads to the default without a
    // conversion.
    if (auto* v = std::get_if<std::int64_t>(&it->second))
        return static_cast<int>(*v);
    return defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<std::string>(&it->second))
            return *v;
    return std::string(defaultValue);
}

// Notes the key alone, as Save() looks up its value at that time: setting a key to 1, then 2,
// writes one row holding 2.
void SettingsStore::touch(std::string_view key) {
    dirty_.emplace(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(static_cast<std::int64_t>(value)));
    touch(key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    touch(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    touch(key);
}

// Earlier changes are forgotten because the whole table will be emptied. Keys set afterwards are
// noted again and survive, as Save() empties the table before it writes them.
void SettingsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool SettingsStore::Save() {
    if (!db_) {
        // Dropping the marks lets hasUnsavedChanges() turn false without a file too; the values
        // stay in the map.
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    if (!hasUnsavedChanges())
        return true;
    std::string error;
    // IMMEDIATE takes the write lock at the start, so a busy database is found out before any row
    // has changed.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) {
        Log::error("Stored settings not saved: " + error);
        return false;
    }
    // Takes the reason as a string, so the text is copied before ROLLBACK can replace the
    // connection's error message.
    auto rollback = [&](const std::string& why) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        Log::error("Stored settings not saved: " + why);
        return false;
    };
    if (clearAll_ && !exec(db_, "DELETE FROM settings", error))
        return rollback(error);
    Statement put, drop;
    if (sqlite3_prepare_v2(
            db_, "INSERT OR REPLACE INTO settings(key, int_value, text_value) VALUES(?, ?, ?)", -1,
            &put.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?", -1, &drop.stmt, nullptr) !=
            SQLITE_OK)
        return rollback(sqlite3_errmsg(db_));
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        // A noted key that is no longer in the map was deleted. If it never reached the file, the
        // DELETE matches no row and still succeeds.
        sqlite3_stmt* s = it == values_.end() ? drop.stmt : put.stmt;
        // The two statements are reused for all keys, and SQLite refuses new bindings on a stepped
        // statement until it is reset.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (it != values_.end()) {
            if (auto* i = std::get_if<std::int64_t>(&it->second)) {
                sqlite3_bind_int64(s, 2, *i);
                // The column of the other kind is set to null, since open() tells the kinds apart
                // by it: 5 under "volume" becomes ("volume", 5, NULL).
                sqlite3_bind_null(s, 3);
            } else {
                const auto& text = std::get<std::string>(it->second);
                sqlite3_bind_null(s, 2);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE)
            return rollback(sqlite3_errmsg(db_));
    }
    if (!exec(db_, "COMMIT", error))
        return rollback(error);
    // Cleared only after the commit, so after any failure above the same changes are tried again
    // by the next Save().
    dirty_.clear();
    clearAll_ = false;
    return true;
}

void SettingsStore::SetSecret(std::string_view key, std::string_view plain) {
    if (!codec_) {
        Log::error("Stored settings: no protecting codec, secret under " + std::string(key) +
                   " not stored");
        return;
    }
    SetString(key, codec_->protect(plain));
}

// A missing codec, a missing key and a value that reveal() rejects all give the default, so a
// caller cannot tell them apart.
std::string SettingsStore::GetSecret(std::string_view key, std::string_view defaultValue) const {
    if (!codec_ || !HasKey(key))
        return std::string(defaultValue);
    auto plain = codec_->reveal(GetString(key));
    return plain ? *plain : std::string(defaultValue);
}

}  // namespace engine
