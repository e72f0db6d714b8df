/*
 * Runs a battle from the loading of the opponent's base to the end report, driven by server
 * answers and two countdowns. Awake subscribes the hand-off and requests the map; FixedUpdate
 * takes each arrived answer out of the hand-off and applies it on the main thread. The map leads
 * to one building per step, the finished base to the army request, and the first army to
 * PostStart, which opens Update. The lobby clock then runs until GameStart, and an accepted start
 * switches to the attack clock. The flags mapTaken_, armyRequested_ and postStarted_ keep a
 * repeated answer from running a stage twice.
 */
#include "battle/scene/scene_battle.h"

#include <string>
#include <utility>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/dock/ship.h"
#include "base/grid/be_ground.h"
#include "base/grid/opponent_base_loading.h"
#include "base/worker/be_worker_manager.h"
#include "battle/scene/battle_seams.h"
#include "battle/scene/battle_time.h"
#include "battle/scene/next_opponent.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/scene/loading_logic.h"
#include "client/services/be_time.h"
#include "client/services/be_tween.h"
#include "client/sound/k_audio_manager.h"
#include "client/watchdog/battle_resume_hook.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/number_format.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resources.h"

namespace {

using engine::handles::show;
using engine::handles::write;

// Destroys every object under root (at the end of the frame; they leave at once for lookups).
void destroyChildrenOf(const engine::Ref<engine::Transform>& root) {
    engine::Transform* tr = root.get();
    if (!tr)
        return;
    // The children are collected first because a destroyed object leaves lookups at once;
    // destroying inside the index loop would shift the remaining children and skip some.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < tr->childCount(); ++i)
        if (engine::Transform* child = tr->GetChild(i))
            children.push_back(child->gameObject());
    for (engine::GameObject* child : children)
        engine::Object::Destroy(child);
}

using engine::handles::spriteAt;

void setInteractable(engine::GameObject* go, bool interactable) {
    if (!go)
        return;
    if (auto* button = go->GetComponent<engine::Button>())
        button->setInteractable(interactable);
}

}  // namespace

// ---- life cycle ----

void SceneBattle::Awake() {
    // Set before anything else, since the button listeners, the ship handler and the resume hook
    // all reach the scene through instance.
    instance = this;
    Init(SceneType::Battle);
    KAudioManager::removeSounds();
    if (!serverPanel)
        if (engine::GameObject* go = engine::GameObject::Find("Canvas/KServerPanel"))
            serverPanel = go->GetComponent<KServerPanel>();
    if (LoadingLogic* loading = loadingLogic.get()) {
        // The base is built behind the closed clouds.
        loading->gameObject()->SetActive(true);
        loading->initLoading(false, false);
    }
    // The battle's own copy: a later find-opponent answer replaces the player's current
    // opponent, not the base this battle loads.
    opponent_ = KPlayerData::currentOpponent.get();
    // Has to come before getOpponentMap below, so that the answer cannot arrive while no handler
    // is subscribed.
    subscribe(true, true);
    // The answers are taken when a frame begins (BattleHandoff::TakeArrived).
    if (engine::Engine* engine = engine::Engine::currentOrNull())
        takeArrived_ = engine->addSystem(engine::FramePoint::FrameStart,
                                         [handoff = handoff_] { handoff->TakeArrived(); });
    if (auto manager = KCommManager::instance.load()) {
        if (opponent_)
            manager->getOpponentMap(opponent_->i_ID, false);
        else
            engine::Log::warning("Battle: no opponent to load");
    }
    if (!go_shipPlace)
        go_shipPlace = engine::GameObject::Find("ShipPlace");
    // Hidden during the lobby; applyStart shows it when the attack begins.
    show(goEnemyDamagePanel, false);
    if (NextOpponent* panel = nextOppPanel.get())
        panel->gameObject()->SetActive(true);
    KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_ATTACK_MUSIC, 0.1F);
    if (KPlayerData::b_needTutorial)
        show(goButtonRetreat, false);
    // The hook goes through instance, not a captured this. With no battle scene alive, fighting
    // keeps the value its caller gave it; otherwise it reports whether the attack is running after
    // ContinueBattle.
    resumeToken_ = BattleResumeHook::continueBattle.install([](bool& fighting) {
        if (SceneBattle* battle = SceneBattle::instance.get()) {
            battle->ContinueBattle();
            fighting = battle->InGame;
        }
    });
}

// The two flags work differently when false. The tutorial handler lives in events_, which is
// cleared here, so withTutorial false leaves it unsubscribed. The ship handler has its own
// connection, so withShip false keeps the existing one.
void SceneBattle::subscribe(bool withShip, bool withTutorial) {
    // Idempotent: afterwards each handler is subscribed exactly once.
    events_.clear();
    // The server handlers are bound to the hand-off, never to the scene: an answer only leaves its
    // data there, and FixedUpdate decides what to do with it.
    const auto& h = handoff_;
    events_ += KComm::KEventOpponentMap.subscribe(
        KComm::KGetOpponentMap::bind<&BattleHandoff::KLoadOpponentMap>(h));
    events_ +=
        KComm::KEventGetArmy.subscribe(KComm::KGetArmy::bind<&BattleHandoff::KArmyArrived>(h));
    if (withShip) {
        // An event of Ship (main thread): closing a connection does not clear it.
        shipArrival_ = Ship::KEventShipArrived.subscribe([](Ship* ship) {
            // A ship may also arrive while no battle scene exists; the drop routine is then not
            // called.
            if (ship && SceneBattle::instance)
                BattleButtonSeams::shipArrived.call(*ship);
        });
    }
    events_ += KComm::KEventReportAttackState.subscribe(
        KComm::KReportAttackState::bind<&BattleHandoff::KReportAttackState>(h));
    events_ += KComm::KEventFStartAttack.subscribe(
        KComm::KStartAttack::bind<&BattleHandoff::KStartAttack>(h));
    events_ += KComm::KEventEndAttackReport.subscribe(
        KComm::KEndAttackNotification::bind<&BattleHandoff::KEndReport>(h));
    events_ += KComm::KEventQuitAttack.subscribe(
        KComm::KQuitAttackNotify::bind<&BattleHandoff::KQuitAttack>(h));
    if (withTutorial)
        events_ += KComm::KEventTutorialObject.subscribe(
            KComm::KTutorialObjectNotify::bind<&BattleHandoff::KTutorialObject>(h));
    events_ += KComm::KEventSendMakePanelAvailable.subscribe(
        KComm::KDataSendMakePanelAvailable::bind<&BattleHandoff::KSendMakePanel>(h));
}

void SceneBattle::OnDestroy() {
    events_.clear();
    // -1 means no frame system was registered; 0 counts as a valid handle, hence the test for >=
    // 0.
    if (takeArrived_ >= 0)
        if (engine::Engine* engine = engine::Engine::currentOrNull())
            engine->removeSystem(takeArrived_);
    takeArrived_ = -1;
    shipArrival_ = engine::Connection();
    BattleResumeHook::continueBattle.clearIf(resumeToken_);
    // The camera is released only if it still reports to this scene, so a listener set by another
    // one is kept.
    if (BECameraRTS* camera = BECameraRTS::instance.get())
        if (camera->Listner.get() == this)
            camera->Listner = nullptr;
    // When the battle scene is reloaded, the new controller may already have put itself into
    // instance; resetting it without this check would cut that one off.
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

// ---- the fixed step ----

void SceneBattle::FixedUpdate() {
    // 1. A request is going out: the server client has already put the watchdog into its send
    //    state before the frame was written, so nothing is left to do here; setting the state
    //    again could bring the wait overlay back after a fast answer had taken it down.
    BattleHandoff::Arrived& arrived = handoff_->arrived;
    arrived.serverPanel = false;
    // 2. The opponent's base, one building per step.
    if (std::exchange(arrived.map, false))
        takeOpponentMap();
    if (b_canLoadNextUserBuilding) {
        // Cleared before the call because Load sets it again while buildings remain. Clearing it
        // afterwards would stop the loading after the first building.
        b_canLoadNextUserBuilding = false;
        loadNextBuilding();
    }
    // 3. The army.
    if (std::exchange(arrived.army, false)) {
        // KLoadArmy returns false only when there is no connection manager. An answer without an
        // army returns true, so it is not tried again every step.
        if (!KLoadArmy())
            arrived.army = true;  // no connection manager yet: the next step again
    }
    // 4. The answer to a report.
    if (auto state = std::exchange(arrived.reportState, nullptr))
        applyAttackState(*state);
    // 5. The start of the attack.
    if (auto start = std::exchange(arrived.startAttack, nullptr))
        applyStart(start);
    // 6. The end report.
    if (auto rep = std::exchange(arrived.endReport, nullptr))
        GameEndProcess(*rep);
    // 7. A tutorial step.
    if (auto step = std::exchange(arrived.tutorialData, nullptr))
        BattleButtonSeams::showTutorialStep.call(*step);
}

void SceneBattle::takeOpponentMap() {
    auto map = handoff_->mapOpponent.get();
    if (!map)
        return;
    // Taking the map twice would reset the building index to 0 and place the whole base a second
    // time.
    if (mapTaken_) {
        // A repeated request's answer: the base is on the grid already.
        engine::Log::info("Battle: opponent map again, the base stays");
        return;
    }
    // An answer for an earlier request may still come in; only the opponent chosen in Awake is
    // accepted. If Awake found no opponent, any map is taken.
    if (opponent_ && map->i_ID != opponent_->i_ID) {
        engine::Log::warning("Battle: opponent map for another opponent, ignored");
        return;
    }
    // From here on opponent_ is the map answer, which carries the building list that
    // loadNextBuilding walks through.
    opponent_ = map;
    mapTaken_ = true;
    i_userMapBuildingCount = 0;
    engine::Log::info("Battle: opponent map arrived, " +
                      std::to_string(opponent_->buildings->size()) + " buildings");
    b_canLoadNextUserBuilding = true;
}

void SceneBattle::loadNextBuilding() {
    if (!opponent_)
        return;
    const auto& list = *opponent_->buildings;
    // The same index goes to this call and then to Load. Load only compares it with the list size
    // and does not advance it.
    AddNextOpponentBuilding(ground ? ground.get() : nullptr, list, i_userMapBuildingCount,
                            loadingLogic.get());
    Load(i_userMapBuildingCount, static_cast<int>(list.size()));
}

// Decides whether another step is needed. With 3 buildings, an index of 1 or 2 raises the flag for
// the next fixed step, and 3 ends the loading. An empty list has 0 < 0 false and so ends at once.
void SceneBattle::Load(int idx, int buildingcount) {
    if (idx < buildingcount) {
        i_userMapBuildingCount = idx;
        b_canLoadNextUserBuilding = true;
        return;
    }
    // Only the first completion may go on; otherwise the clouds would be started and the army
    // requested again.
    if (armyRequested_)
        return;  // the base was complete already
    engine::Log::info("Battle: base loaded, " + std::to_string(buildingcount) + " buildings");
    removeShadows();
    if (LoadingLogic* loading = loadingLogic.get())
        loading->doCloud();
    armyRequested_ = true;
    if (auto manager = KCommManager::instance.load())
        manager->getArmy();
}

// ---- the army ----

bool SceneBattle::KLoadArmy() {
    // The return value tells FixedUpdate whether the answer is used up, not whether an army was
    // found.
    auto manager = KCommManager::instance.load();
    if (!manager)
        return false;
    auto army = manager->KGetAttackUnits();
    if (!army) {
        engine::Log::warning("Battle: army answer without an army");
        return true;
    }
    // Every load starts from nothing: no button, row or selection of an earlier answer stays.
    destroyChildrenOf(trRootButtonUnit);
    Units.clear();
    clearDeployButtons();
    // -1 stands for no selection. An index kept from the previous answer could point at a
    // different button or past the end of the new list.
    UnitSelected = -1;
    ItemSelected = -1;
    es_currentSkill = eS_NONE;
    const BattleArmyLayout layout = LayOutArmy(*army);
    if (layout.droppedShips > 0)
        engine::Log::warning("Battle: " + std::to_string(layout.droppedShips) +
                             " ships past the 16 unit groups get no button");
    for (std::size_t i = 0; i < layout.units.size(); ++i) {
        const BattleUnitRow& row = layout.units[i];
        Units.push_back(row);
        // The button index is the row's position in Units, so both must be filled in the same
        // order and in the same loop.
        BattleButtonSeams::addButtonUnit.call(static_cast<int>(i), row.ID, row.Count, row.model,
                                              row.shipUniqueID);
    }
    BattleUnitSeams::loadUnitPrefabs.call();
    // Must run before PostStart, which reads the size of Items to place the energy display.
    KLoadSkill(layout);
    ++armyLoadCount_;
    engine::Log::info("Battle: army arrived, " + std::to_string(Units.size()) + " ships, " +
                      std::to_string(Items.size()) + " skills");
    // A repeated army answer rebuilds buttons and rewards but must not restart the lobby clock,
    // move the camera or reset the energy in the middle of a battle.
    if (!postStarted_)
        PostStart(*army);
    fillRewards();
    if (opponent_)
        write(txt_nextOppCost, std::to_string(opponent_->i_AttackCost));
    return true;
}

void SceneBattle::KLoadSkill(const BattleArmyLayout& layout) {
    // Buttons and Items are emptied together, so that an index always means the same skill in
    // both.
    destroyChildrenOf(trRootButtonItem);
    Items.clear();
    for (std::size_t i = 0; i < layout.skills.size(); ++i) {
        Items.push_back(layout.skills[i]);
        BattleButtonSeams::addButtonItem.call(static_cast<int>(i), layout.skills[i]);
    }
}

void SceneBattle::PostStart(const KAttackUnits& army) {
    postStarted_ = true;
    engine::Time::setTimeScale(1.0F);
    if (BECameraRTS* camera = BECameraRTS::instance.get())
        camera->Listner = this;
    show(goLootAvailable, false);
    show(goLootGained, false);
    // The opponent and its data can each be missing; the labels concerned then keep their text.
    if (opponent_) {
        write(textEnemyName, opponent_->s_Name);
        if (opponent_->data) {
            write(textEnemyLevel, std::to_string(opponent_->data->CurrentLvl));
            write(txt_cupText, std::to_string(opponent_->data->VictoryCup));
        }
    }
    Energy = army.i_skillPoints;
    showEnergy();
    // The ground set by the scene builder is preferred; the global instance is only the fallback.
    if (BEGround* grid = ground ? ground.get() : BEGround::instance())
        grid->CapacityCheck();
    // With more than four skills the skill buttons take two rows.
    if (Items.size() > 4)
        if (engine::RectTransform* energy = trRootEnergy.get())
            energy->setAnchoredPosition(glm::vec2(-20.0F, 342.0F));
    if (BECameraRTS* camera = BECameraRTS::instance.get()) {
        camera->SetCameraPosition(glm::vec3(0.0F));
        // The wide starting view. LateUpdate later eases the eye in to 40 once b_canMoveCam is
        // set.
        camera->SetCameraZoom(70.0F);
    }
    // Ten workers are created only when none is available, so an existing crew is not doubled.
    if (BEWorkerManager* workers = BEWorkerManager::instance.get())
        if (workers->GetAvailableWorkerCount() <= 0)
            workers->CreateWorker(10);
    // Load has already done this for the finished base. It runs again because objects tagged
    // "Worker" are covered too, and workers may have been created just above.
    removeShadows();
    const std::int64_t now = UnixSecondsNow();
    // The server sends a point in time, the clock needs a duration: a lobby ending at 1045 with
    // now at 1000 gives 45. A time already past gives a negative count, so the first countdown
    // step goes straight to GameStart.
    const std::int64_t lobby = opponent_ ? SignedSecondsUntil(opponent_->lobbyTime, now) : 0;
    timeStart = static_cast<float>(lobby);
    engine::Log::info("Battle: lobby ends in " + std::to_string(lobby) + " s");
    // Opens Update, and therefore has to follow timeStart. Opened earlier, the countdown would run
    // from a value not yet set and could call GameStart too soon.
    b_canUpdate = true;
    const bool tutorial = KPlayerData::b_needTutorial;
    show(go_TutorialPanel, tutorial);
    if (tutorial)
        if (auto manager = KCommManager::instance.load())
            manager->getTutorialObject(false);
    // During the tutorial the player can neither retreat nor switch opponents.
    setInteractable(goButtonRetreat.get(), !tutorial);
    if (engine::Button* next = nextOpponentBtn.get())
        next->setInteractable(!tutorial);
}

void SceneBattle::fillRewards() {
    destroyChildrenOf(trRootRewardList);
    // The list has been emptied by now, so a missing opponent or template leaves it empty rather
    // than showing old rewards.
    if (!opponent_ || !opponent_->data || !prefUIRewardItem || !trRootRewardList)
        return;
    auto add = [this](const std::string& icon, std::int64_t value) {
        engine::GameObject* entry =
            engine::Object::Instantiate(prefUIRewardItem, trRootRewardList.get());
        if (!entry)
            return;
        entry->transform()->setLocalScale(glm::vec3(1.0F));
        // These child names must match those given to the reward template in the scene builder.
        if (engine::Transform* image = entry->transform()->Find("Icon"))
            if (auto* img = image->gameObject()->GetComponent<engine::Image>())
                img->sprite = spriteAt(icon);
        if (engine::Transform* text = entry->transform()->Find("Text"))
            if (auto* label = text->gameObject()->GetComponent<engine::Text>())
                label->setText(engine::FormatGrouped(value));
    };
    // The cup entry is added even when it is 0, while resources with the value 0 are left out.
    add("KGUI/ICONS/toplist_icon", opponent_->data->MaxWonCup);
    if (opponent_->data->Resources)
        for (const auto& resource : *opponent_->data->Resources)
            if (resource.Value != 0)
                add("Icons/UI/" + KResources::getResrourceNameByType(resource.MaterialType),
                    resource.Value);
}

// ---- server answers during the attack ----

void SceneBattle::applyAttackState(const KReportStateResponse& state) {
    // The server's figure replaces the local one instead of being subtracted from it, so the
    // display returns to the server's count with each report.
    Energy = state.energy;
    showEnergy();
    BattleButtonSeams::applyEnergy.call(state.energy, state.skill);
    BattleResultSeams::damageProgress.call(state.starCount, state.progress);
}

void SceneBattle::applyStart(const std::shared_ptr<const KAttackStart>& start) {
    if (start->result != 0) {
        // A refused start carries no window to run on; the lobby stays.
        engine::Log::warning("Battle: the server refused the start (result " +
                             std::to_string(start->result) + ")");
        return;
    }
    // A start that is handled after the battle has ended must not set InGame again.
    if (GameEnd)
        return;
    // Switches stepCountdowns from the lobby clock to the attack clock.
    InGame = true;
    startAttack = start;
    // As with the lobby, a point in time becomes a duration: an end 180 seconds from now gives
    // 180, which is then counted down locally.
    timeEnd = static_cast<float>(SignedSecondsUntil(start->endTime, UnixSecondsNow()));
    engine::Log::info("Battle: the attack has started, it ends in " +
                      std::to_string(static_cast<int>(timeEnd)) + " s");
    write(textInfo, "Battle ends in:");
    write(textButtonRetreat, "Retreat");
    show(goReward, false);
    show(goEnemyDamagePanel, true);
    // Once the attack runs, the player may no longer change the opponent.
    if (NextOpponent* panel = nextOppPanel.get())
        panel->gameObject()->SetActive(false);
    runWorkers();
}

void SceneBattle::runWorkers() {
    // Makes the alarm happen once per scene, however many callers ask for it.
    if (doWorkersRun)
        return;
    doWorkersRun = true;
    if (BEWorkerManager* workers = BEWorkerManager::instance.get())
        workers->RunForYourLife(false);
}

void SceneBattle::showEnergy() {
    write(textEnergy, std::to_string(Energy));
}

bool SceneBattle::EnergyDelta(int value) {
    if (value < 0 && Energy + value < 0)
        return false;
    showEnergy();
    return true;
}

void SceneBattle::BuildingDestroyed(const Building& script) {
    if (BEGround* grid = ground ? ground.get() : BEGround::instance())
        grid->BuildingRemove(script);
}

// ---- every frame ----

void SceneBattle::Update() {
    // PostStart raises this flag; until then there are no valid countdowns to step.
    if (!b_canUpdate)
        return;
    rememberTouch();
    const float dt = BETime::deltaTime;
    // Only the countdowns stop at the end of the game. The button and skill steps below still run
    // each frame.
    stepCountdowns(dt);
    BattleButtonSeams::updateButtons.call(dt);
    updateSkills();
}

void SceneBattle::stepCountdowns(float dt) {
    // Freezes both clocks, so the last written time stays on the display.
    if (GameEnd)
        return;
    if (InGame) {
        // Nothing happens here when it runs out: the end comes from the server.
        timeEnd -= dt;
        // Below zero the label is no longer written, so it keeps its last value and never shows a
        // negative time.
        if (timeEnd >= 0.0F)
            write(textTime, BENumber::SecToString(static_cast<int>(timeEnd)));
        return;
    }
    timeStart -= dt;
    // The cast cuts the fraction, so 3.9 is shown as 3 seconds. If timeStart is 0.01 and the frame
    // takes 0.02, it falls to -0.01 and GameStart is called, unless isStartAttackCalled is already
    // set.
    if (timeStart >= 0.0F)
        write(textTime, BENumber::SecToString(static_cast<int>(timeStart)));
    else if (!isStartAttackCalled)
        GameStart();
}

void SceneBattle::LateUpdate() {
    if (!b_canMoveCam)
        return;
    // While the loading overlay is active the request stays pending, so the move begins in the
    // first frame after the overlay has gone.
    if (LoadingLogic* loading = loadingLogic.get())
        if (loading->gameObject()->activeSelf())
            return;
    // Cleared before the camera is checked: the move is tried once and not repeated every frame
    // when there is no camera.
    b_canMoveCam = false;
    BECameraRTS* camera = BECameraRTS::instance.get();
    if (!camera || !camera->trCamera)
        return;
    BETween* tween =
        BETween::position(camera->trCamera->gameObject(), 1.0F, glm::vec3(0.0F, 0.0F, -40.0F));
    if (!tween)
        return;
    tween->method = BETweenMethod::easeOut;
    // The tween moves the eye itself to local z -40, while the rig keeps its own zoom value.
    // Setting that to 40 at the end makes the two agree; otherwise the rig could pull the eye back
    // to its old distance. The rig is looked up again because it may be gone by then.
    tween->onFinish = [] {
        if (BECameraRTS* rig = BECameraRTS::instance.get())
            rig->SetCameraZoom(40.0F);
    };
}

// ---- shadows ----

namespace {

// Matches parts of names, so an object called "Shadow_plane (1)" is found as well.
bool nameHasAny(const std::string& name, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

void applyBattleShadowSetting(engine::Transform* root, std::initializer_list<const char*> parts,
                              bool fakeShown) {
    // Looks only at the direct children of root; a plane nested deeper is not touched.
    if (!root)
        return;
    for (int i = 0; i < root->childCount(); ++i)
        if (engine::Transform* child = root->GetChild(i))
            if (nameHasAny(child->gameObject()->name(), parts))
                child->gameObject()->SetActive(fakeShown);
}

}  // namespace

// Works in both directions: with the setting at 1 the fake planes are hidden, with any other value
// they are shown again.
void SceneBattle::removeShadows() {
    // Real shadows are drawn when the setting is 1: the fake shadow planes go then.
    const bool fakeShown = BESetting::ShadowsEnabled != 1;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Building")) {
        auto* building = go->GetComponent<Building>();
        if (!building || !building->goCenter)
            continue;
        engine::Transform* center = building->goCenter->transform();
        // The planes are searched under the first child of the centre object, so a centre without
        // children has to be skipped before GetChild(0).
        if (center->childCount() == 0)
            continue;
        applyBattleShadowSetting(center->GetChild(0),
                                 {"Plane_normalis_prefab", "Plane_normalis_fbx", "Shadow_plane"},
                                 fakeShown);
    }
    // Workers carry the plane directly under their own object, with no centre object in between.
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Worker"))
        applyBattleShadowSetting(go->transform(), {"Shadow_plane"}, fakeShown);
}

// Applies the same setting to objects tagged "Unit", whose plane has a different name.
// removeShadows does not cover them, so this needs its own call once units exist.
void SceneBattle::removeShadowsOnUnits() {
    const bool fakeShown = BESetting::ShadowsEnabled != 1;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Unit"))
        applyBattleShadowSetting(go->transform(), {"unit_shadow"}, fakeShown);
}
