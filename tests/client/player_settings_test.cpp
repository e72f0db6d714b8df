/*
 * Checks what the player data and the options keep across runs, through a SettingsStore held in
 * memory or in a file. KPlayerData and BESetting keep their values in statics, so a test changes
 * or resets those before loading, to prove that a value came from the store. A store without
 * ISGUEST counts as a first run for KPlayerData, one without MusicVolume for BESetting. The
 * password takes a further step: it is stored sealed, under a key kept in a file beside the store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/player/kshop_data.h"
#include "client/player/password_protection.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/secret_codec.h"
#include "engine/settings/settings_store.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

constexpr const char* kPassword = "s3cret-Pa55";

// Gives each test fresh statics and a directory of its own. SetUp only works out the paths and
// clears leftovers; it does not create the directory, so a test that places a key file there by
// hand must create it first.
class PlayerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KPlayerData::resetForTests();
        BESetting::resetForTests();
        // The process id and the test name keep runs that share the temporary directory apart.
        dir = fs::temp_directory_path() /
              ("korvelin-player-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an earlier run with the same name may have left behind when it ended before
        // TearDown.
        fs::remove_all(dir);
        file = dir / "settings.sqlite";
    }
    void TearDown() override {
        KPlayerData::resetForTests();
        BESetting::resetForTests();
        fs::remove_all(dir);
    }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A store that has seen its first run, as the start-up scene leaves it.
    static void passFirstRun(SettingsStore& store) { store.SetInt(KPlayerData::kKeyIsGuest, 0); }
    fs::path dir, file;
};

TEST_F(PlayerSettingsTest, FirstRunOnlyMarksTheStoreThenTheSecondLoadReadsDefaults) {
    SettingsStore store;
    KPlayerData::setAgreementAccept(1);
    // The first load only writes the ISGUEST mark and returns false. The fallback 7 in the next
    // line shows that the 0 was really stored.
    EXPECT_FALSE(KPlayerData::loadData(store));
    EXPECT_EQ(store.GetInt("ISGUEST", 7), 0);
    EXPECT_FALSE(store.HasKey("AgreementAccept"));

    // These values differ from the defaults, so the second load must overwrite them: keys missing
    // from the store read as empty texts and as 1, not as whatever the fields held.
    KPlayerData::setMail("left@over");
    KPlayerData::setPassword("left-over");
    KPlayerData::setAgreementAccept(0);
    EXPECT_TRUE(KPlayerData::loadData(store));
    EXPECT_EQ(KPlayerData::getMail(), "");
    EXPECT_EQ(KPlayerData::getPassword(), "");
    EXPECT_EQ(KPlayerData::getAgreementAccept(), 1);
}

TEST_F(PlayerSettingsTest, FirstRunLeavesFieldsAtTheirValues) {
    SettingsStore store;
    // Without ISGUEST the load must not look at these keys. Had it read them, the mail would be
    // filled and the agreement would be 0 instead of 1.
    store.SetString("KMail", "stored@mail");
    store.SetInt("AgreementAccept", 0);
    EXPECT_FALSE(KPlayerData::loadData(store));
    EXPECT_EQ(KPlayerData::getMail(), "");
    EXPECT_EQ(KPlayerData::getAgreementAccept(), 1);
}

TEST_F(PlayerSettingsTest, AcceptedAgreementIsWrittenDurablyAndReadBack) {
    {
        SettingsStore store(file);
        passFirstRun(store);
        KPlayerData::setAgreementAccept(0);
        KPlayerData::saveData(store);
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    // Sets the field to the other value, so the 0 checked below can only come from the file.
    KPlayerData::setAgreementAccept(1);
    SettingsStore reopened(file);
    ASSERT_TRUE(reopened.persistent());
    EXPECT_TRUE(KPlayerData::loadData(reopened));
    EXPECT_EQ(KPlayerData::getAgreementAccept(), 0);
}

TEST_F(PlayerSettingsTest, DeleteUserClearsEveryKeyDurablySoTheNextStartIsAFirstRun) {
    {
        SettingsStore store(file);
        passFirstRun(store);
        store.SetString("KMail", "a@b");
        KPlayerData::setAgreementAccept(0);
        KPlayerData::saveData(store);
        BESetting::MusicVolume = 0;
        BESetting::Save(store);
        // A null list is put in on purpose: deleteUser has to publish an empty list in its place,
        // since the check below asks for a list that exists.
        KPlayerData::fu_buildings.set(nullptr);

        KPlayerData::deleteUser(store);
        EXPECT_FALSE(store.hasUnsavedChanges());
        auto buildings = KPlayerData::fu_buildings.get();
        ASSERT_NE(buildings, nullptr);
        EXPECT_TRUE(buildings->empty());
    }
    SettingsStore reopened(file);
    // Reopening the file proves that the keys are gone from disk and not just from the first
    // store's memory.
    for (const char* key : {"ISGUEST", "KMail", "AgreementAccept", "MusicVolume", "SoundVolume",
                            "StageRunCount", "ShowInstruction", "ShadowsEnabled"})
        EXPECT_FALSE(reopened.HasKey(key)) << key;

    BESetting::resetForTests();
    // With ISGUEST deleted, the first load marks the store again and returns false; the second one
    // reads the defaults.
    EXPECT_FALSE(KPlayerData::loadData(reopened));
    EXPECT_TRUE(KPlayerData::loadData(reopened));
    EXPECT_EQ(KPlayerData::getAgreementAccept(), 1);
    BESetting::Load(reopened);
    EXPECT_TRUE(BESetting::bFirstRun);
    EXPECT_EQ(BESetting::MusicVolume, 100);
    EXPECT_EQ(BESetting::SoundVolume, 100);
}

TEST_F(PlayerSettingsTest, SettingsOnAnEmptyStoreAreStoredWithTheirStartValues) {
    {
        SettingsStore store(file);
        // Loading from an empty store also writes the start values and saves them, so nothing is
        // left unsaved although the test never calls Save.
        BESetting::Load(store);
        EXPECT_TRUE(BESetting::bFirstRun);
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    SettingsStore reopened(file);
    // The fallback -1 is no start value, so a missing key would show up here.
    EXPECT_EQ(reopened.GetInt("MusicVolume", -1), 100);
    EXPECT_EQ(reopened.GetInt("SoundVolume", -1), 100);
    EXPECT_EQ(reopened.GetInt("StageRunCount", -1), 0);
    EXPECT_EQ(reopened.GetInt("ShowInstruction", -1), 100);
    EXPECT_EQ(reopened.GetInt("ShadowsEnabled", -1), 0);
}

TEST_F(PlayerSettingsTest, AnOptionChangeSurvivesReopeningAndLoadsBack) {
    {
        SettingsStore store(file);
        BESetting::Load(store);
        BESetting::MusicVolume = 0;
        BESetting::ShadowsEnabled = 1;
        BESetting::StageRunCount = 4;
        BESetting::Save(store);
    }
    // Puts the statics back to their start values. Without this the checks would pass on what the
    // first block left in memory.
    BESetting::resetForTests();
    SettingsStore reopened(file);
    BESetting::Load(reopened);
    EXPECT_FALSE(BESetting::bFirstRun);
    EXPECT_EQ(BESetting::MusicVolume, 0);
    EXPECT_EQ(BESetting::SoundVolume, 100);
    EXPECT_EQ(BESetting::StageRunCount, 4);
    EXPECT_EQ(BESetting::ShowInstruction, 100);
    EXPECT_EQ(BESetting::ShadowsEnabled, 1);
}

TEST_F(PlayerSettingsTest, SettingsMissingBesideMusicVolumeReadAsZero) {
    SettingsStore store;
    // MusicVolume alone decides whether this is a first run. With it present, a missing option
    // reads as 0 and not as its start value: SoundVolume becomes 0 here, though an empty store
    // would give 100.
    store.SetInt("MusicVolume", 100);
    store.SetInt("ShadowsEnabled", 1);
    BESetting::Load(store);
    EXPECT_FALSE(BESetting::bFirstRun);
    EXPECT_EQ(BESetting::MusicVolume, 100);
    EXPECT_EQ(BESetting::SoundVolume, 0);
    EXPECT_EQ(BESetting::StageRunCount, 0);
    EXPECT_EQ(BESetting::ShowInstruction, 0);
    EXPECT_EQ(BESetting::ShadowsEnabled, 1);
}

TEST_F(PlayerSettingsTest, TheStaticFacesUseTheEnginesStore) {
    engine::Engine eng;
    auto store = std::make_shared<SettingsStore>(file);
    // The calls without a store argument find it through the engine, so it has to be registered
    // before the first of them.
    eng.setService(store);
    EXPECT_FALSE(KPlayerData::loadData());
    KPlayerData::setAgreementAccept(0);
    KPlayerData::saveData();
    BESetting::Load();
    EXPECT_TRUE(store->HasKey("MusicVolume"));
    EXPECT_EQ(store->GetInt("AgreementAccept", 1), 0);
    KPlayerData::deleteUser();
    EXPECT_FALSE(store->HasKey("AgreementAccept"));
}

TEST_F(PlayerSettingsTest, StoredPasswordIsSealedOnDiskAndReadBackPlain) {
    {
        SettingsStore store(file);
        passFirstRun(store);
        ASSERT_TRUE(installPasswordCodec(store));
        store.SetString("KMail", "player@example.org");
        store.SetSecret("KPass", kPassword);
        ASSERT_TRUE(store.Save());
        // GetString returns the text as stored, which is the sealed form. Reading the password
        // back in plain is left to loadData.
        EXPECT_NE(store.GetString("KPass"), kPassword);
    }
    // The store is closed by now, so this searches the bytes of the finished file for the plain
    // password.
    EXPECT_EQ(readAll(file).find(kPassword), std::string::npos);

    const fs::path key = dir / "settings.key";
    ASSERT_TRUE(fs::exists(key));
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    // The permission bits must be 0600: the owner may read and write, group and others may do
    // nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    engine::LogCapture log;
    // The test installs no codec on this store, yet loadData must still open the password with the
    // key file the first store left in the directory.
    SettingsStore reopened(file);
    EXPECT_TRUE(KPlayerData::loadData(reopened));
    EXPECT_EQ(KPlayerData::getMail(), "player@example.org");
    EXPECT_EQ(KPlayerData::getPassword(), kPassword);
    // The password must not turn up in a log line written while loading.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
}

TEST_F(PlayerSettingsTest, APasswordThatCannotBeTurnedBackReadsAsAbsent) {
    // Sealed under this store's key, to be damaged below; and sealed under a foreign key.
    std::string sealed;
    {
        // Installing the codec here also leaves the key file in the directory. The cases below
        // therefore fail because of their stored text, not for lack of a key.
        SettingsStore store(file);
        ASSERT_TRUE(installPasswordCodec(store));
        store.SetSecret("KPass", kPassword);
        sealed = store.GetString("KPass");
    }
    ASSERT_FALSE(sealed.empty());
    std::string flipped = sealed;
    // Replaces one character in the middle. An 'A' becomes 'B' and anything else becomes 'A', so
    // the text is sure to differ from the sealed one.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    const std::string foreign =
        engine::SecretCodec(engine::SecretCodec::randomKey()).protect(kPassword);

    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"altered ciphertext", flipped},
        {"sealed under another key", foreign},
        {"plain text", kPassword},
        {"cut short", sealed.substr(0, 10)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        SettingsStore store(file);
        passFirstRun(store);
        // SetString stores the text as it is, without sealing it, which lets each case plant its
        // own damaged form.
        store.SetString("KPass", c.stored);
        // A value is set beforehand so that the empty result shows the load clearing the field,
        // and not a field that was empty all along.
        KPlayerData::setPassword("stale");
        EXPECT_TRUE(KPlayerData::loadData(store));
        EXPECT_EQ(KPlayerData::getPassword(), "");
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
    }
}

TEST_F(PlayerSettingsTest, AKeyFileOthersCanReadIsNarrowedToTheUser) {
    fs::create_directories(dir);
    const fs::path key = dir / "settings.key";
    {
        std::ofstream out(key, std::ios::binary);
        // The key itself is valid, so the codec can be installed; only the permissions set below
        // are too wide.
        const auto bytes = engine::SecretCodec::randomKey();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Mode 0644: group and others may read. Installing must accept the key, bring the mode down to
    // 0600 and say so in the log.
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
    engine::LogCapture log;
    SettingsStore store(file);
    EXPECT_TRUE(installPasswordCodec(store));
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_TRUE(log.contains("narrowed"));
}

TEST_F(PlayerSettingsTest, AnUnusableKeyFileLeavesThePasswordAbsent) {
    fs::create_directories(dir);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before a store looks for the key.
    std::ofstream(dir / "settings.key") << "too short";
    {
        SettingsStore store(file);
        passFirstRun(store);
        store.SetString("KPass",
                        engine::SecretCodec(engine::SecretCodec::randomKey()).protect("x"));
        ASSERT_TRUE(store.Save());
    }
    engine::LogCapture log;
    SettingsStore store(file);
    // The codec is refused, but the load still succeeds: a bad key file costs the player the
    // stored password and not the rest of the data.
    EXPECT_FALSE(installPasswordCodec(store));
    EXPECT_TRUE(KPlayerData::loadData(store));
    EXPECT_EQ(KPlayerData::getPassword(), "");
}

TEST_F(PlayerSettingsTest, ResetsGiveEmptyListsNotAbsentOnes) {
    KPlayerData::resetData();
    KShopData::resetData();
    // Readers may use the list without a null check after a reset, so an empty list has to be
    // published.
    ASSERT_NE(KPlayerData::fu_buildings.get(), nullptr);
    EXPECT_TRUE(KPlayerData::fu_buildings.get()->empty());
    ASSERT_NE(KShopData::fs_categories.get(), nullptr);
    EXPECT_TRUE(KShopData::fs_categories.get()->empty());
}

}  // namespace

namespace {

// Each new component takes over the static instance. When the latest one is destroyed, the
// instance reads as null and does not fall back to the first, which is still alive.
TEST(PlayerSettingComponent, TheSettingsComponentCreatedLastIsTheInstance) {
    engine::Engine eng;
    auto* first = engine::GameObject::Create("S1")->AddComponent<BESetting>();
    EXPECT_EQ(BESetting::instance.get(), first);
    auto* second = engine::GameObject::Create("S2")->AddComponent<BESetting>();
    EXPECT_EQ(BESetting::instance.get(), second);
    // Destroy takes the whole game object, and the step lets the engine carry it out before the
    // check.
    engine::Object::Destroy(second->gameObject());
    eng.step();
    EXPECT_EQ(BESetting::instance.get(), nullptr) << "a destroyed component is not handed out";
}

}  // namespace
