/*
 * Runs the small town scene from network events to main-thread state. The event handlers touch
 * only the shared Handoff, and Update picks up its flag in the next frame. Awake finds the panel
 * and subscribes, Start begins the delayed request for the user map, and OnDestroy ends the
 * subscriptions.
 */
#include "tests/client/stand_in_town.h"

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace startup_test {

void StandInTown::Handoff::onSend(const std::string& request) {
    // Takes the text between the first two quotes: {"loginRequest":{...}} logs "request:
    // loginRequest". The body stays out of the log, and text without two quotes logs nothing.
    const auto open = request.find('"');
    const auto close = open == std::string::npos ? open : request.find('"', open + 1);
    if (close != std::string::npos)
        engine::Log::info("request: " + request.substr(open + 1, close - open - 1));
}

void StandInTown::Handoff::onUserData(std::shared_ptr<const User>) {
    b_userDataArrived = true;
}

void StandInTown::AddAllEvents() {
    // Once per call: the connections from before a reconnect end here.
    events_.clear();
    events_ += KComm::KEventSendMakePanelAvailable.subscribe(
        KComm::KDataSendMakePanelAvailable::bind<&Handoff::onSend>(handoff_));
    events_ += KComm::KEventUserDataArrived.subscribe(
        KComm::KUserMapDataArrived::bind<&Handoff::onUserData>(handoff_));
}

void StandInTown::Awake() {
    instance = this;
    Init(SceneType::Town);
    if (engine::GameObject* go = engine::GameObject::Find("Canvas/KServerPanel"))
        serverPanel_ = go->GetComponent<KServerPanel>();
    AddAllEvents();
}

void StandInTown::Start() {
    if (serverPanel_)
        serverPanel_->SetConnectionState(KServerPanel::eCS_ONLINE);
    StartCoroutine(requestUserMap());
}

void StandInTown::Update() {
    // Reads and clears the flag in one atomic step. Two arrivals between frames count once.
    if (handoff_->b_userDataArrived.exchange(false))
        ++userDataCount_;
}

engine::Routine StandInTown::requestUserMap() {
    co_await engine::wait::seconds(1.0);
    if (auto manager = KCommManager::instance.load())
        manager->getKorvelinUserMap();
}

void StandInTown::OnApplicationFocus(bool hasFocus) {
    if (serverPanel_)
        serverPanel_->FocusChanged(hasFocus);
}

void StandInTown::OnDestroy() {
    events_.clear();
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

void RegisterStandInTown() {
    engine::SceneManager::Register("Town", [] {
        // The canvas and its panel come first, because Awake of StandInTown looks the panel up by
        // path.
        engine::GameObject* canvas =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        CreateServerPanel(canvas->transform());
        engine::GameObject::Create("StandInTown")->AddComponent<StandInTown>();
    });
}

}  // namespace startup_test
