/*
 * Hands the scene manager the functions that build Intro and Connect, under the names later
 * LoadScene calls use.
 */
#include "client/startup/client_scenes.h"

#include "client/startup/connect_panel.h"
#include "client/startup/scene_intro.h"
#include "client/watchdog/comm_manager_template.h"
#include "engine/core/scene_manager.h"

void RegisterClientScenes() {
    CommManagerTemplate();
    engine::SceneManager::Register("Intro", BuildIntroScene);
    engine::SceneManager::Register("Connect", BuildConnectScene);
}
