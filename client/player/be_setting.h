#pragma once
// BESetting: the sound, music and display settings, stored under keys equal to their names.
// A scene component; the one created last is BESetting::instance. The settings themselves are
// static and belong to the main thread (atomics, so other threads may read them).
#include <atomic>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SettingsStore;
}

class BESetting : public engine::Component {
  public:
    static inline engine::Ref<BESetting> instance;

    // 100 music on, 0 off.
    static inline std::atomic<int> MusicVolume{100};
    // 100 effects and the ambient loop on, 0 off.
    static inline std::atomic<int> SoundVolume{100};
    static inline std::atomic<int> StageRunCount{0};
    static inline std::atomic<int> ShowInstruction{100};
    // 1 shows the blob shadows under buildings, workers and units.
    static inline std::atomic<int> ShadowsEnabled{0};
    // Set by Load when no settings were stored yet.
    static inline std::atomic<bool> bFirstRun{false};

    void Awake() override;

    // Writes the five settings and writes the store to the phone (one transaction), so an
    // option change survives a crash.
    static void Save();
    // Reads the five settings when "MusicVolume" is stored (a missing one reads 0); otherwise
    // stores the current values and sets bFirstRun.
    static void Load();

    static void Save(engine::SettingsStore& store);
    static void Load(engine::SettingsStore& store);

    // Puts the settings back to their start values (tests).
    static void resetForTests();
};
