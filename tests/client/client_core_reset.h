#pragma once
// Puts the client core's process-wide state back as a fresh process has it: KComm's events,
// the connection manager, the player data, the settings and the current watchdog and intro.
// Every test fixture that starts an engine calls it first; scenes of its own it resets itself.
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/startup/scene_intro.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/kserver_panel.h"

inline void ResetClientCore() {
    KComm::ClearAllEvents();
    KCommManager::instance.store(nullptr);
    KCommManager::b_dataReady = false;
    KCommManager::b_shopReady = false;
    KPlayerData::resetForTests();
    BESetting::resetForTests();
    KServerPanel::instance.reset();
    SceneIntro::instance.reset();
    StartupSettings::current() = StartupSettings{};
    KComm::setDefaultSettings(KCommSettings{});
}
