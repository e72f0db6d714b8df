/*
 * Runs the town from waking to play and builds its scene. Awake finds the canvas parts and
 * subscribes the handoff to the server events, and Start asks for the user's map a second later.
 * The handoff's flags and data are taken up in FixedUpdate: the awaited map starts a load that
 * adds the buildings step by step, and b_canUpdateGame holds back shop, attack and tutorial
 * requests until play begins. BuildTownScene creates the objects Awake looks for, so it must make
 * the SceneTown object last.
 */
#include "base/town/scene_town.h"

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/dock/k_dock.h"
#include "base/dock/ship.h"
#include "base/grid/be_ground.h"
#include "base/scenery/k_cloud_root.h"
#include "base/town/town_camera.h"
#include "base/town/town_hud.h"
#include "base/town/town_seams.h"
#include "base/town/town_touch.h"
#include "base/tutorial/tutorial_overlay.h"
#include "base/worker/be_worker_manager.h"
#include "battle/unit/be_unit_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/scene/loading_logic.h"
#include "client/scene/loading_templates.h"
#include "client/sound/k_audio_manager.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "ui/command/ui_command.h"
#include "ui/counters/k_resources.h"
#include "ui/dialog/management_screens.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/overlay/overlay_templates.h"

namespace {

// A component on the object at path below the canvas (inactive objects included).
template <class T>
void findIfEmpty(engine::Ref<T>& slot, engine::Transform* canvas, const char* path) {
    // A slot that is already filled wins over the lookup. If the path or the component is missing,
    // the slot stays empty, so users of these fields must test them.
    if (slot || !canvas)
        return;
    if (engine::Transform* found = canvas->Find(path))
        if (T* component = found->gameObject()->GetComponent<T>())
            slot = component;
}

}  // namespace

// ---- events ----

void SceneTown::subscribeTownEvents() {
    // Idempotent: a handler is never subscribed twice.
    RemoveAllEvents();
    // The handlers are bound to the handoff, not to the scene. What they leave there is picked up
    // by the fixed step, which lowers each flag as it reads it, so one arrival is handled once.
    events_ += KComm::KEventSendMakePanelAvailable.subscribe(
        KComm::KDataSendMakePanelAvailable::bind<&Handoff::onSend>(handoff));
    events_ += KComm::KEventUserDataArrived.subscribe(
        KComm::KUserMapDataArrived::bind<&Handoff::onUserData>(handoff));
    events_ += KComm::KEventShopCategoriesArrived.subscribe(
        KComm::KShopCategoriesArrived::bind<&Handoff::onShopCategories>(handoff));
    events_ += KComm::KEventServerError.subscribe(
        KComm::KServerError::bind<&Handoff::onServerError>(handoff));
    events_ += KComm::KEventFindOpponent.subscribe(
        KComm::KFindOpponent::bind<&Handoff::onFindOpponent>(handoff));
    events_ += KComm::KEventTutorialObject.subscribe(
        KComm::KTutorialObjectNotify::bind<&Handoff::onTutorialObject>(handoff));
    events_ += KComm::KEventOpenTheShop.subscribe(
        KComm::KOpenTheShop::bind<&Handoff::onOpenShop>(handoff));
}

void SceneTown::AddAllEvents() {
    subscribeTownEvents();
    // The others in the town whose handlers went with the closed connection.
    if (BEGround* ground = BEGround::instance()) {
        for (const BEGround::sBuilding& entry : ground->GetBuildingList()) {
            Building* building = entry.building.get();
            if (!building)
                continue;
            building->AddAllEvents();
            // The search includes inactive children, so a ship that is hidden at this moment gets
            // its handlers back too.
            if (building->goCenter)
                if (Ship* ship = building->goCenter->GetComponentInChildren<Ship>(true))
                    ship->AddAllEvent();
        }
    }
    if (UICommand* bar = UICommand::instance.get())
        bar->AddAllEvents();
    TownSeams::screensAddAllEvents.call();
    if (BEGround* ground = BEGround::instance())
        ground->AddAllEvents();
}

void SceneTown::RemoveAllEvents() {
    // Dropping the held connections is what ends the subscriptions; subscribeTownEvents relies on
    // this to start from none.
    events_.clear();
}

// ---- lifecycle ----

void SceneTown::Awake() {
    // The first town keeps the instance; OnDestroy clears it only if it is this one, so a second
    // town cannot remove the first one's entry.
    if (!instance)
        instance = this;
    // This flag is static and outlives a scene, so a box left open in the previous one would
    // otherwise still count as shown.
    UIDialogMessage::isModalShow = false;
    BESetting::Load();
    KPlayerData::fu_buildings.set(emptyList<KPlayerData::UserMapBuilding>());
    KAudioManager::removeSounds();

    engine::GameObject* canvasObject = engine::GameObject::Find("Canvas");
    engine::Transform* canvas = canvasObject ? canvasObject->transform() : nullptr;
    findIfEmpty(serverPanel, canvas, "KServerPanel");
    // Found by type anywhere below the canvas, inactive objects included, as the loading screen
    // may be switched off; it is switched on further down.
    if (!loadingLogic && canvasObject)
        if (LoadingLogic* logic = canvasObject->GetComponentInChildren<LoadingLogic>(true))
            loadingLogic = logic;
    findIfEmpty(txt_cupText, canvas, kTownCupTextPath);
    findIfEmpty(btn_attack, canvas, "PanelOverlay/ButtonAttack");
    findIfEmpty(btn_star, canvas, "PanelOverlay/ButtonStar");
    findIfEmpty(btn_shop, canvas, "PanelOverlay/ButtonShop");
    findIfEmpty(btn_shopBottom, canvas, "PanelOverlay/ButtonShopBottom");
    findIfEmpty(btn_cup, canvas, "PanelOverlay/ButtonCup");
    findIfEmpty(btn_option, canvas, "PanelOverlay/ButtonOption");
    if (canvas) {
        if (engine::Transform* panel = canvas->Find(kTownTutorialPanelPath);
            panel && !go_TutorialPanel)
            go_TutorialPanel = panel->gameObject();
        if (engine::Transform* hud = canvas->Find(kTownHudPath); hud && !goCanvas)
            goCanvas = hud->gameObject();
    }
    bindButtons();

    if (LoadingLogic* logic = loadingLogic.get()) {
        logic->gameObject()->SetActive(true);
        // The exchange lets only the first town after the application's start take this branch
        // with its sound; later towns take the other one.
        if (KPlayerData::b_isAppStart.exchange(false)) {
            logic->initLoading(true, true);
            KAudioManager::PlayOneShot(KAudioManager::eSound::eS_LOADING_2, 0.0f);
        } else {
            logic->initLoading(false, false);
        }
        logic->setLoadingValue(0.0f);
    }

    Init(SceneType::Town);
    b_canPlaySounds = false;
    // Lowered before the events are subscribed: while it is false and no load runs, postArrival
    // treats the next user data as the map the town waits for.
    b_canUpdateGame = false;
    i_userMapBuildingCount = 0;
    subscribeTownEvents();
    // Touch input.
    if (!touch)
        touch = gameObject()->AddComponent<TownTouch>();
}

void SceneTown::OnEnable() {
    b_canUpdateGame = false;
    b_canMoveCamera = true;
    KPlayerData::fu_buildings.set(emptyList<KPlayerData::UserMapBuilding>());
}

void SceneTown::Start() {
    if (serverPanel)
        serverPanel->SetConnectionState(KServerPanel::eCS_ONLINE);
    engine::Log::info("Town: the town has woken");
    if (loadingLogic)
        engine::Log::info("Town: loading behind the clouds");
    StartCoroutine(requestUserMap());
}

engine::Routine SceneTown::requestUserMap() {
    co_await engine::wait::seconds(1.0);
    // The manager is looked up after the wait, so the one present at that moment gets the request;
    // with none, no map is asked for.
    if (auto manager = KCommManager::instance.load()) {
        // Lowered before the request, so that clearing it cannot wipe out a flag raised by the
        // answer.
        KCommManager::b_dataReady = false;
        manager->getKorvelinUserMap();
    }
}

void SceneTown::GainExp(int /*exp*/) {}

// ---- the fixed step ----

void SceneTown::FixedUpdate() {
    // The watchdog's send state is not set here: the server client sets it when it sends.
    if (handoff->b_canShowShop.exchange(false))
        StartCoroutine(notEnoughGems());
    {
        auto manager = KCommManager::instance.load();
        // Called in each fixed step, during loading too; without a manager the badge gets 0.
        TownSeams::questBadge.call(manager ? manager->getQuestNotificationCount() : 0);
    }
    if (handoff->b_userDataArrived.exchange(false)) {
        KCommManager::b_dataReady = false;
        // Only the map the town waits for starts a load; a later user record (a user-data
        // notification during the load or in play) has only fed the counters.
        if (!b_canUpdateGame && !loading_.loading()) {
            postArrival();
            // The step ends here, so the first building is added by the next fixed step.
            return;
        }
    }
    if (b_canLoadNextUserBuilding) {
        // Lowered before the call because loadNextBuilding may raise it again; lowering it
        // afterwards would lose that and stall the load.
        b_canLoadNextUserBuilding = false;
        loadNextBuilding();
    }
    if (!b_canUpdateGame)
        return;
    applyPlayFlags();
}

// Prepares the scene for the arrived base: counters, name, cups, time scale and camera first, then
// the load itself. No building is added here; raising b_canLoadNextUserBuilding at the end starts
// the chain in FixedUpdate.
void SceneTown::postArrival() {
    ++userDataCount_;
    bFirstRun = false;
    // The load keeps this user for all its steps, so the indices from loading_ and the list they
    // point into belong together, even if a later user record reaches the handoff.
    loadingUser_ = handoff->user.get();
    // A missing user or a missing list counts as zero buildings.
    const std::size_t count =
        loadingUser_ && loadingUser_->buildings ? loadingUser_->buildings->size() : 0;
    engine::Log::info("Town: base arrived, " + std::to_string(count) + " buildings");
    KResources::initResources();
    KResources::refreshResrouces();
    updateName();
    cup = handoff->cup.get();
    if (engine::Text* text = txt_cupText.get())
        text->setText(cup);
    engine::Time::setTimeScale(1.0f);
    KResources::refreshResrouces();
    InLoading = false;
    if (BECameraRTS* camera = BECameraRTS::instance.get()) {
        camera->SetCameraPosition(glm::vec3(0.0f));
        camera->SetCameraZoom(70.0f);
    }
    // Touch input: the rig's gestures go to the town's touch handling from now on.
    if (BECameraRTS* rig = BECameraRTS::instance.get())
        rig->Listner = touch.get();
    i_userMapBuildingCount = 0;
    // The count must be set before the flag below is raised, since the next fixed step asks
    // loading_ for its first step.
    loading_.begin(count);
    KPlayerData::b_isInLoad = true;
    b_canLoadNextUserBuilding = true;
}

// Takes one step of the load per call. After a building is accepted the flag stays low until its
// model load raises it, so buildings come one after another; a skipped or refused one raises it
// here at once.
void SceneTown::loadNextBuilding() {
    const TownLoadStep step = loading_.next();
    if (step.kind == TownLoadStep::Kind::Nothing)
        return;
    if (step.kind == TownLoadStep::Kind::Complete) {
        completeLoad();
        return;
    }
    b_canPlaySounds = false;
    i_userMapBuildingCount = static_cast<int>(loading_.added());
    if (LoadingLogic* logic = loadingLogic.get())
        logic->setLoadingValue(step.fill);
    // A line per tenth of the bar, not per building.
    const std::size_t total = loading_.total();
    // Whole-number division finds the tenth reached. With 40 buildings the 3rd gives 30 / 40 = 0
    // and the 4th 40 / 40 = 1, so the 4th logs 10%. This needs a total above 0 and at least one
    // building added, as the counts are unsigned.
    const std::size_t tenth = loading_.added() * 10 / total;
    if (tenth != (loading_.added() - 1) * 10 / total)
        engine::Log::info("Town: loading " + std::to_string(loading_.added() * 100 / total) + "%");
    BEGround* ground = BEGround::instance();
    const auto& list = loadingUser_ ? loadingUser_->buildings : nullptr;
    if (!ground || !list || step.index >= list->size()) {
        // Nothing to put it on: go on with the next one rather than wait for a model load.
        b_canLoadNextUserBuilding = true;
        return;
    }
    if (!ground->KBuildingAdd((*list)[step.index]).building)
        b_canLoadNextUserBuilding = true;  // refused: no model load will follow
}

// Handles the requests gathered for play, once per fixed step. It runs only while b_canUpdateGame
// is set, so handoff flags raised during the load stay up and are served when play begins.
void SceneTown::applyPlayFlags() {
    // The manager is tested first: without one the exchange is not reached, and the shop flag
    // stays raised for a later step.
    if (KCommManager::instance.load() && KCommManager::b_shopReady.exchange(false))
        TownSeams::shopShow.call(TownShopKind::Normal);
    if (handoff->b_canAttack.exchange(false))
        changeScene();
    startFindOpponentWaits();
    // This flag and the next two are plain members, so std::exchange is enough: the waits that set
    // them run on the main thread.
    if (std::exchange(b_canAttackWithGem, false)) {
        if (KCommManager::instance.load()) {
            const auto opponent = KPlayerData::currentOpponent.get();
            const int gem = opponent ? opponent->i_Gem : 0;
            // The box gets its own copy of the prices, which stays valid if the current opponent
            // is replaced while the box is open. Without an opponent it gets no prices and 0 gems.
            auto prices =
                opponent
                    ? std::make_shared<const std::vector<std::vector<int>>>(opponent->l_resources)
                    : nullptr;
            UIDialogMessage::Show("Do you want to attack with Diamonds?", std::to_string(gem),
                                  std::string("Not enough gold!"),
                                  UIDialogMessage::eBB_ATTACK_WITHGEM, gameObject(),
                                  std::move(prices));
        }
    }
    if (std::exchange(b_canNoGamForAttack, false))
        UIDialogMessage::Show("There is not enough Diamonds", "Ok", std::string("Whoops!"),
                              UIDialogMessage::eBB_CLOSE);
    if (std::exchange(b_noUnits, false))
        UIDialogMessage::Show("All ships are empty!", "Ok", std::string("Whoops!"),
                              UIDialogMessage::eBB_CLOSE);
    KResources::updateResources();
    // The flag is used up even when no step data is there; then nothing is shown.
    if (handoff->b_canShowTutorial.exchange(false))
        if (auto step = handoff->tutorialData.get())
            showTutorialStep(*step);
}

// ---- per frame ----

void SceneTown::Update() {
    // Debug keys are ignored until play begins.
    if (b_canUpdateGame)
        debugKeys();
}

void SceneTown::OnApplicationFocus(bool hasFocus) {
    engine::Log::info(std::string("1: APPLICATION FOCUS: ") + (hasFocus ? "True" : "False"));
    if (serverPanel)
        serverPanel->FocusChanged(hasFocus);
}

void SceneTown::OnDestroy() {
    // The handlers are disconnected before the base class tears the scene down, so no event
    // reaches the handoff for this town afterwards.
    RemoveAllEvents();
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

// ---- the scene ----

void BuildTownScene() {
    // Must come first: the loading overlay further down is instantiated from a registered
    // template.
    RegisterLoadingTemplates();
    // Awake finds this object by its name and the panels by their paths below it, so a renamed
    // object leaves the town's fields empty.
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    CreateInGameCanvas(canvas->transform());
    CreateTownHud(canvas->transform());
    CreateServerPanel(canvas->transform());
    CreateCommandBar(canvas->transform());
    CreateMessageBox(canvas->transform());
    engine::InstantiateUI(engine::Resources::LoadTemplate(kLoadingOverlayTemplatePath),
                          canvas->transform())
        ->setName("LoadingOverlay");
    CreateManagementScreens(canvas);
    CreateTutorialOverlay(canvas->transform());
    BEGround* ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>();
    ground->trDecoRoot = engine::GameObject::Create("DecoRoot")->transform();
    auto* workers = engine::GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
    // Workers and units share this one parent.
    engine::Transform* unitRoot = engine::GameObject::Create("UnitRoot")->transform();
    workers->trUnitRoot = unitRoot;
    // The units of the army camps and of the tutorial raid.
    auto* units = engine::GameObject::Create("UnitManager")->AddComponent<BEUnitManager>();
    units->trUnitRoot = unitRoot;
    CreateTownCamera();
    // The airships' places.
    CreateDock();
    // The clouds drifting over the map.
    CreateCloudRoot();
    // Made last, because its Awake searches the canvas and postArrival uses the camera rig and the
    // ground made above.
    engine::GameObject::Create("SceneTown")->AddComponent<SceneTown>();
}
