/*
 * Moves the five static settings between their atomics and a settings store. The overloads without
 * a parameter pass on the PlayerPrefs store, and Load falls back to Save when nothing is stored
 * yet.
 */
#include "client/player/be_setting.h"

#include "engine/log.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/settings_store.h"

namespace {
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSoundVolume = "SoundVolume";
constexpr const char* kStageRunCount = "StageRunCount";
constexpr const char* kShowInstruction = "ShowInstruction";
constexpr const char* kShadowsEnabled = "ShadowsEnabled";
}  // namespace

void BESetting::Awake() {
    instance = this;
}

void BESetting::Save() {
    Save(engine::PlayerPrefs::store());
}

void BESetting::Load() {
    Load(engine::PlayerPrefs::store());
}

void BESetting::Save(engine::SettingsStore& store) {
    store.SetInt(kMusicVolume, MusicVolume.load());
    store.SetInt(kSoundVolume, SoundVolume.load());
    store.SetInt(kStageRunCount, StageRunCount.load());
    store.SetInt(kShowInstruction, ShowInstruction.load());
    store.SetInt(kShadowsEnabled, ShadowsEnabled.load());
    if (!store.Save())
        engine::Log::error("Settings could not be written");
}

void BESetting::Load(engine::SettingsStore& store) {
    // This one key stands for the whole set, which holds because Save writes all five together.
    if (store.HasKey(kMusicVolume)) {
        MusicVolume = store.GetInt(kMusicVolume, 0);
        SoundVolume = store.GetInt(kSoundVolume, 0);
        StageRunCount = store.GetInt(kStageRunCount, 0);
        ShowInstruction = store.GetInt(kShowInstruction, 0);
        ShadowsEnabled = store.GetInt(kShadowsEnabled, 0);
        return;
    }
    // Storing the current values creates the MusicVolume key, so a later Load from this store
    // takes the branch above and leaves bFirstRun alone.
    Save(store);
    bFirstRun = true;
}

void BESetting::resetForTests() {
    MusicVolume = 100;
    SoundVolume = 100;
    StageRunCount = 0;
    ShowInstruction = 100;
    ShadowsEnabled = 0;
    bFirstRun = false;
}
