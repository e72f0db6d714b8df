/*
 * Opens and closes a session by hand from two buttons and shows the outcome as text. The session
 * answer only sets an atomic flag in the shared hand-off, and the per-frame step turns that flag
 * into the label text later.
 */
#include "client/watchdog/reconnect_scene.h"

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/watchdog/comm_manager_template.h"
#include "engine/ui/graphic.h"

void ReconnectScene::Handoff::Connected() {
    connected = true;
}

void ReconnectScene::ConnectPressed() {
    if (!KCommManager::instance.load())
        CreateCommManager(go_commManagerPrefab);
    auto manager = KCommManager::instance.load();
    if (!manager)
        return;
    // Exactly one subscription, however often the button is pressed.
    events_.clear();
    events_ +=
        KComm::KEventConnected.subscribe(KComm::KConnected::bind<&Handoff::Connected>(handoff));
    manager->initServer();
}

void ReconnectScene::DisconnectPressed() {
    events_.clear();
    if (auto manager = KCommManager::instance.load())
        manager->closeConnection();
    if (txt_state)
        txt_state->setText("Disconnected");
}

void ReconnectScene::Update() {
    // The exchange reads and clears the flag in one step, so one answer sets the text once.
    if (handoff->connected.exchange(false) && txt_state)
        txt_state->setText("Connected");
}

void ReconnectScene::OnDestroy() {
    events_.clear();
}
