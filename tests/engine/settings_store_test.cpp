/*
 * Checks that player settings survive on disk and that files the store did not make are left
 * untouched. Most tests open a store on a path, change values, then open a second store on the
 * same path to see what really reached the file. A store writes on Save and again when it is
 * destroyed, so the inner scopes decide when data lands. A file it cannot accept turns the store
 * into a memory-only one, and secrets pass through a codec whose key lives in a separate file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/secret_codec.h"
#include "engine/settings/settings_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A database made by someone else at p, holding what sql makes.
void makeDatabase(const fs::path& p, const char* sql) {
    // A failed ASSERT leaves only this helper, so the test that called it carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart, and the removal clears what an
        // aborted run left behind. The "nested" folder is not created here, so the store has to
        // make its own parent folders.
        dir = fs::temp_directory_path() /
              ("korvelin-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "nested" / "settings.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Bare names in a set make two listings comparable, whatever order the directory iterator
    // gives.
    static std::set<std::string> entries(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }
    fs::path dir, file;
};

TEST_F(SettingsFileTest, SavedValuesSurviveReopeningAndUnsavedOnesAreOnlyInMemory) {
    {
        SettingsStore store(file);
        ASSERT_TRUE(store.persistent()) << store.error();
        store.SetInt("MusicVolume", 100);
        store.SetString("KMail", "a@b.c");
        store.SetInt("Gone", 1);
        ASSERT_TRUE(store.Save());
        // "Gone" is already in the file by now, so this second Save has to remove a stored key as
        // well as overwrite a changed one.
        store.DeleteKey("Gone");
        store.SetInt("MusicVolume", 40);
        ASSERT_TRUE(store.Save());
        // Simulate a crash: the file must hold exactly what the last Save wrote.
        SettingsStore peek(file);
        EXPECT_EQ(peek.GetInt("MusicVolume"), 40);
        // This value is never saved explicitly. It is absent from peek2, but appears after the
        // scope ends, when peek2 and peek are destroyed first and store, closing last, writes it.
        store.SetInt("Unsaved", 7);
        SettingsStore peek2(file);
        EXPECT_FALSE(peek2.HasKey("Unsaved"));
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("MusicVolume", -1), 40);
    EXPECT_EQ(reopened.GetString("KMail"), "a@b.c");
    EXPECT_FALSE(reopened.HasKey("Gone"));
    EXPECT_EQ(reopened.GetInt("Unsaved"), 7) << "the store saves what is left when it closes";
    EXPECT_EQ(reopened.GetInt("KMail", 5), 5) << "a string key read as int gives the default";
    EXPECT_EQ(reopened.GetString("MusicVolume", "x"), "x");

    // The wipe has to reach the file too: after the Save, a fresh store finds the new key and none
    // of the old ones.
    reopened.DeleteAll();
    reopened.SetInt("AgreementAccept", 1);
    ASSERT_TRUE(reopened.Save());
    SettingsStore after(file);
    EXPECT_FALSE(after.HasKey("MusicVolume"));
    EXPECT_EQ(after.GetInt("AgreementAccept"), 1);
}

TEST_F(SettingsFileTest, DamagedOrForeignFileIsReportedLeftInPlaceAndDefaultsServe) {
    // Each make puts a file at the path that the store must refuse, ranging from plain garbage to
    // a valid database that differs from its own layout in a single detail.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& p) { std::ofstream(p) << std::string(5000, 'x'); }},
        {"truncated database",
         [](const fs::path& p) {
             {
                 // The 400 values of 200 characters come to 80,000 bytes, so cutting the file in
                 // half removes real content. The inner scope closes the store before the cut;
                 // otherwise its closing save could write to the file afterwards.
                 SettingsStore s(p);
                 for (int i = 0; i < 400; ++i)
                     s.SetString("k" + std::to_string(i), std::string(200, 'v'));
                 s.Save();
             }
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"foreign database",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE accounts(id INTEGER, secret TEXT); INSERT INTO accounts "
                          "VALUES(1, 'x')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"settings table of another shape",
         [](const fs::path& p) {
             makeDatabase(p, "CREATE TABLE settings(name TEXT, value BLOB)");
         }},
        {"empty file the store did not create", [](const fs::path& p) { std::ofstream{p}; }},
        {"settings table with an extra column",
         [](const fs::path& p) {
             // The expected columns are all present and the row would read as a normal integer
             // entry, so only a check of the exact shape can refuse this one.
             makeDatabase(p,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
                          "text_value TEXT, owner TEXT); INSERT INTO settings VALUES('k', 1, "
                          "NULL, 'them')");
         }},
        {"settings table missing a column",
         [](const fs::path& p) {
             makeDatabase(p,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value "
                          "INTEGER)");
         }},
        {"settings table beside another table",
         [](const fs::path& p) {
             // Here the settings table itself is right, and the neighbouring table alone marks the
             // database as belonging to something else.
             makeDatabase(p,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
                          "text_value TEXT); CREATE TABLE accounts(id INTEGER, secret TEXT)");
         }},
        {"settings table without its key",
         [](const fs::path& p) {
             // The columns match by name and type; only the primary key is absent.
             makeDatabase(p, "CREATE TABLE settings(key TEXT, int_value INTEGER, text_value TEXT)");
         }},
        {"database without tables",
         [](const fs::path& p) { makeDatabase(p, "PRAGMA user_version = 7"); }},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty folder. The parent has to exist already because make
        // writes the file directly.
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
        c.make(file);
        // Content and folder listing are both recorded before the store opens, so a journal,
        // backup or renamed copy beside the file would show up too.
        const std::string before = readAll(file);
        const auto entriesBefore = entries(file.parent_path());
        LogCapture capture;
        {
            // The scope ends before the comparison, so a write made while closing would also be
            // caught.
            SettingsStore store(file);
            EXPECT_TRUE(store.failed()) << c.name;
            EXPECT_FALSE(store.persistent()) << c.name;
            EXPECT_TRUE(capture.contains("cannot be used")) << c.name;
            EXPECT_EQ(store.GetInt("MusicVolume", 100), 100) << c.name;
            store.SetInt("MusicVolume", 3);
            EXPECT_EQ(store.GetInt("MusicVolume"), 3);
            // Save reports success although nothing goes to disk, so callers need no special path
            // for a refused file.
            EXPECT_TRUE(store.Save());
        }
        // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of a failure message.
        EXPECT_TRUE(readAll(file) == before) << c.name << ": the file must stay as it was";
        EXPECT_EQ(entries(file.parent_path()), entriesBefore) << c.name << ": nothing beside it";
        SettingsStore again(file);
        EXPECT_TRUE(again.failed()) << c.name << ": refused on every run, not taken over later";
    }
}

TEST_F(SettingsFileTest, AFirstRunCreatesItsOwnStoreAndTheNextRunKeepsIt) {
    ASSERT_FALSE(fs::exists(file));
    {
        SettingsStore store(file);
        ASSERT_TRUE(store.persistent()) << store.error();
        EXPECT_FALSE(store.failed());
        EXPECT_TRUE(fs::exists(file)) << "the file is there from the first open";
        store.SetString("KMail", "a@b.c");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(entries(file.parent_path()), std::set<std::string>{"settings.sqlite"})
        << "no working file is left behind";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask 0077 covers the group and other bits: mode 0600 gives 0, while 0644 would give 044
    // and fail.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "only the player may read the stored settings";
    {
        SettingsStore second(file);
        ASSERT_TRUE(second.persistent()) << second.error();
        EXPECT_EQ(second.GetString("KMail"), "a@b.c");
        // No Save follows; the value reaches the third store only through the write on closing.
        second.SetInt("MusicVolume", 20);
    }
    SettingsStore third(file);
    EXPECT_EQ(third.GetInt("MusicVolume"), 20);
    EXPECT_EQ(third.GetString("KMail"), "a@b.c");
}

TEST_F(SettingsFileTest, SecretsAreStoredOnlyInProtectedForm) {
    // SetUp removed the folder, so this call has to create the key file as well as load it.
    auto codec = SecretCodec::fromKeyFile(dir / "secret.key");
    ASSERT_NE(codec, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "secret.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        SettingsStore store(file);
        store.setCodec(codec);
        store.SetSecret("KPass", "hunter2-secret");
        // GetString shows the stored form, which carries the "k1:" marker, whereas GetSecret opens
        // it.
        EXPECT_NE(store.GetString("KPass").find("k1:"), std::string::npos);
        EXPECT_EQ(store.GetString("KPass").find("hunter2"), std::string::npos);
        store.Save();
    }
    EXPECT_EQ(readAll(file).find("hunter2"), std::string::npos);
    SettingsStore reopened(file);
    // A second codec built from the same file has to load the existing key. If it made a new one,
    // the stored value could no longer be opened.
    reopened.setCodec(SecretCodec::fromKeyFile(dir / "secret.key"));
    EXPECT_EQ(reopened.GetSecret("KPass"), "hunter2-secret");

    // Another key, a tampered value, or a plain value: all read as absent.
    reopened.setCodec(std::make_shared<SecretCodec>(SecretCodec::randomKey()));
    EXPECT_EQ(reopened.GetSecret("KPass", "none"), "none");
    reopened.setCodec(codec);
    std::string sealed = reopened.GetString("KPass");
    // One character in the middle is replaced, by 'B' when it is already 'A', so the text is
    // certain to change.
    sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
    reopened.SetString("KPass", sealed);
    EXPECT_EQ(reopened.GetSecret("KPass", "none"), "none");
    reopened.SetString("KPass", "plain");
    EXPECT_EQ(reopened.GetSecret("KPass", "none"), "none");
}

// With no file behind it the store still tracks unsaved changes, and pausing the engine must clear
// that flag by saving.
TEST(PlayerPrefsTest, EngineStoreInMemoryByDefaultAndSavedOnPause) {
    Engine engine;
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundVolume"));
    PlayerPrefs::SetInt("SoundVolume", 80);
    EXPECT_EQ(PlayerPrefs::GetInt("SoundVolume"), 80);
    EXPECT_FALSE(PlayerPrefs::store().persistent());
    EXPECT_TRUE(PlayerPrefs::store().hasUnsavedChanges());
    engine.setPaused(true);
    EXPECT_FALSE(PlayerPrefs::store().hasUnsavedChanges());
}

}  // namespace
