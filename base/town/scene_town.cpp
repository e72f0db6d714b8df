#include "base/town/scene_town.h"

#include "base/grid/be_ground.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/command/ui_command.h"
#include "ui/counters/k_resources.h"
#include "ui/dialog/management_screens.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/overlay/overlay_templates.h"

namespace {
using Handoff = SceneTown::Handoff;
}

void Handoff::onSend(const std::string& request) {
    // The request's root key: {"<key>":...}.
    const auto open = request.find('"');
    const auto close = open == std::string::npos ? open : request.find('"', open + 1);
    if (close != std::string::npos)
        engine::Log::info("request: " + request.substr(open + 1, close - open - 1));
}

void Handoff::onUserData(std::shared_ptr<const User> data) {
    {
        std::lock_guard lock(mutex);
        user = data;
    }
    ResourcesHook::resourcesChanged.call(data);
    KCommManager::b_dataReady = true;
    b_userDataArrived = true;
}

std::shared_ptr<const User> SceneTown::userData() const {
    std::lock_guard lock(handoff->mutex);
    return handoff->user;
}

void SceneTown::AddAllEvents() {
    // Idempotent: a handler is never subscribed twice.
    RemoveAllEvents();
    events_ += KComm::KEventSendMakePanelAvailable.subscribe(
        KComm::KDataSendMakePanelAvailable::bind<&Handoff::onSend>(handoff));
    events_ += KComm::KEventUserDataArrived.subscribe(
        KComm::KUserMapDataArrived::bind<&Handoff::onUserData>(handoff));
    // The command bar's handlers went with a closed connection too.
    if (UICommand* bar = UICommand::instance.get())
        bar->AddAllEvents();
}

void SceneTown::RemoveAllEvents() {
    events_.clear();
}

void SceneTown::Awake() {
    instance = this;
    Init(SceneType::Town);
    if (!serverPanel)
        if (engine::GameObject* go = engine::GameObject::Find("Canvas/KServerPanel"))
            serverPanel = go->GetComponent<KServerPanel>();
    AddAllEvents();
}

void SceneTown::Start() {
    if (serverPanel)
        serverPanel->SetConnectionState(KServerPanel::eCS_ONLINE);
    engine::Log::info("Town: the town has woken");
    StartCoroutine(requestUserMap());
}

engine::Routine SceneTown::requestUserMap() {
    co_await engine::wait::seconds(1.0);
    if (auto manager = KCommManager::instance.load()) {
        manager->getKorvelinUserMap();
    }
}

void SceneTown::Update() {
    if (handoff->b_userDataArrived.exchange(false)) {
        ++userDataCount_;
        bFirstRun = false;
        InLoading = false;
        auto user = userData();
        const std::size_t count = user && user->buildings ? user->buildings->size() : 0;
        engine::Log::info("Town: base arrived, " + std::to_string(count) + " buildings");
        KResources::initResources();
        KResources::refreshResrouces();
        loading_.begin(count);
        KPlayerData::b_isInLoad = true;
        b_canLoadNextUserBuilding = true;
    }
    if (b_canLoadNextUserBuilding) {
        b_canLoadNextUserBuilding = false;
        loadNextBuilding();
    }
    if (b_canPlaySounds)
        KResources::updateResources();
}

void SceneTown::loadNextBuilding() {
    const TownLoadStep step = loading_.next();
    if (step.kind == TownLoadStep::Kind::Nothing)
        return;
    if (step.kind == TownLoadStep::Kind::Complete) {
        KPlayerData::b_isInLoad = false;
        b_canPlaySounds = true;
        engine::Log::info("Town: base loaded, " + std::to_string(loading_.added()) + " buildings");
        startWorkers();
        return;
    }
    b_canPlaySounds = false;
    auto user = userData();
    BEGround* ground = BEGround::instance();
    if (!ground || !user || !user->buildings || step.index >= user->buildings->size()) {
        // Nothing to put it on: go on with the next one rather than wait for a model load.
        b_canLoadNextUserBuilding = true;
        return;
    }
    if (!ground->KBuildingAdd((*user->buildings)[step.index]).building)
        b_canLoadNextUserBuilding = true;  // refused: no model load will follow
}

void SceneTown::startWorkers() {
    BEWorkerManager* manager = BEWorkerManager::instance.get();
    if (!manager || manager->GetAvailableWorkerCount() > 0)
        return;
    manager->CreateWorker(10);
    if (BEGround* ground = BEGround::instance())
        ground->SetWorkingBuildingWorker();
    engine::Log::info("Town: " + std::to_string(manager->Workers.size()) + " workers");
}

void SceneTown::OnApplicationFocus(bool hasFocus) {
    if (serverPanel)
        serverPanel->FocusChanged(hasFocus);
}

void SceneTown::OnDestroy() {
    RemoveAllEvents();
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

void BuildTownScene() {
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    CreateInGameCanvas(canvas->transform());
    CreateServerPanel(canvas->transform());
    CreateCommandBar(canvas->transform());
    CreateMessageBox(canvas->transform());
    CreateManagementScreens(canvas);
    BEGround* ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>();
    ground->trDecoRoot = engine::GameObject::Create("DecoRoot")->transform();
    auto* workers = engine::GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
    workers->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
    engine::GameObject::Create("SceneTown")->AddComponent<SceneTown>();
}
