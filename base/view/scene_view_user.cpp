/*
 * Drives the view scene from the map request to the finished base. Awake subscribes the hand-off's
 * handlers and asks for the map; FixedUpdate picks up the answer and adds one building per step;
 * Load then either arms the next step or opens the clouds and completes the base. LateUpdate makes
 * the opening camera move when the cloud overlay is no longer active. The loading flag and the
 * building index carry the work from one fixed step to the next, while viewed_, completed_ and
 * leaving_ keep their stages from running twice.
 */
#include "base/view/scene_view_user.h"

#include <initializer_list>
#include <string>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/grid/opponent_base_loading.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/scene/loading_logic.h"
#include "client/scene/loading_manager.h"
#include "client/services/be_tween.h"
#include "client/sound/k_audio_manager.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"

namespace {

using engine::handles::write;

// A substring match, so a copy named "Shadow_plane (1)" counts as well.
bool isShadowPlane(const std::string& name) {
    for (const char* part : {"Plane_normalis_prefab", "Plane_normalis_fbx", "Shadow_plane"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

// Looks at the direct children of root only; a plane nested deeper keeps its state.
void applyShadowSetting(engine::Transform* root, bool planeShown) {
    if (!root)
        return;
    for (int i = 0; i < root->childCount(); ++i)
        if (engine::Transform* child = root->GetChild(i))
            if (isShadowPlane(child->gameObject()->name()))
                child->gameObject()->SetActive(planeShown);
}

}  // namespace

// ---- life cycle ----

void SceneViewUser::Awake() {
    instance = this;
    Init(SceneType::View);
    KAudioManager::removeSounds();
    if (!serverPanel)
        if (engine::GameObject* go = engine::GameObject::Find("Canvas/KServerPanel"))
            serverPanel = go->GetComponent<KServerPanel>();
    if (LoadingLogic* loading = loadingLogic.get()) {
        // The base is built behind the closed clouds.
        loading->gameObject()->SetActive(true);
        loading->initLoading(false, false);
    }
    // Copied once: this is the player whose map takeOpponentMap accepts, even if
    // KPlayerData::viewID changes later.
    viewID_ = KPlayerData::viewID;
    // Subscribed before the request goes out, so that a very fast answer already finds its
    // handler.
    subscribe();
    if (KCommManager::instance.load())
        requestMap();
    else
        engine::Log::warning("View: no connection, the base is not asked for");
    KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_ATTACK_MUSIC, 0.1F);
}

void SceneViewUser::subscribe() {
    // Idempotent: afterwards each handler is subscribed exactly once.
    events_.clear();
    const auto& h = handoff_;
    events_ += KComm::KEventOpponentMap.subscribe(
        KComm::KGetOpponentMap::bind<&ViewUserHandoff::KLoadOpponentMap>(h));
    events_ += KComm::KEventSendMakePanelAvailable.subscribe(
        KComm::KDataSendMakePanelAvailable::bind<&ViewUserHandoff::KSendMakePanel>(h));
}

void SceneViewUser::requestMap() {
    if (auto manager = KCommManager::instance.load()) {
        engine::Log::info("View: asking for the base of player " + std::to_string(viewID_));
        manager->getOpponentMap(viewID_, true);
    }
}

void SceneViewUser::OnDestroy() {
    events_.clear();
    // The camera's listener and the static instance are cleared only while they still point here.
    // A controller that has registered itself in the meantime keeps its place.
    if (BECameraRTS* camera = BECameraRTS::instance.get())
        if (camera->Listner.get() == this)
            camera->Listner = nullptr;
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

// ---- the fixed step ----

void SceneViewUser::FixedUpdate() {
    // A request is going out: the server client has already put the watchdog into its send
    // state before the frame was written; setting it again here could bring the wait overlay
    // back after a fast answer had taken it down.
    handoff_->canShowServerPanel.exchange(false);
    // The flag is cleared before the map is read. An answer landing in between sets it again and
    // is looked at in the next step; clearing it after the read could lose that answer.
    if (handoff_->b_mapArrived.exchange(false))
        takeOpponentMap();
    if (!b_canLoadNextUserBuilding)
        return;
    // Cleared before the call because Load sets it again while buildings remain; clearing it
    // afterwards would stop the loading after one building.
    b_canLoadNextUserBuilding = false;
    loadNextBuilding();
}

void SceneViewUser::takeOpponentMap() {
    auto map = handoff_->mapOpponent.get();
    if (!map)
        return;
    if (viewed_) {
        // A repeated request's answer: the base is on the grid already.
        engine::Log::info("View: opponent map again, the base stays");
        return;
    }
    if (map->i_ID != viewID_) {
        engine::Log::warning("View: map of player " + std::to_string(map->i_ID) +
                             " while viewing " + std::to_string(viewID_) + ", ignored");
        return;
    }
    viewed_ = map;
    i_userMapBuildingCount = 0;
    engine::Log::info("View: base arrived, " + std::to_string(viewed_->buildings->size()) +
                      " buildings");
    // Takes effect in this same fixed step: FixedUpdate tests the flag right after this method
    // returns.
    b_canLoadNextUserBuilding = true;
}

void SceneViewUser::loadNextBuilding() {
    if (!viewed_)
        return;
    const auto& list = *viewed_->buildings;
    // Load gets the index as it stands after this call, not the one the step began with.
    AddNextOpponentBuilding(ground ? ground.get() : nullptr, list, i_userMapBuildingCount,
                            loadingLogic.get());
    Load(i_userMapBuildingCount, static_cast<int>(list.size()));
}

// With three buildings, idx 1 and 2 arm the next fixed step and idx 3 finishes. For an empty list
// even 0 is not below the count, so the first call finishes.
void SceneViewUser::Load(int idx, int buildingcount) {
    if (idx < buildingcount) {
        i_userMapBuildingCount = idx;
        b_canLoadNextUserBuilding = true;
        return;
    }
    // A later call past the end must not play the clouds again or throw the camera back to its
    // opening position.
    if (completed_)
        return;
    if (LoadingLogic* loading = loadingLogic.get())
        loading->doCloud();
    complete();
    removeShadows();
}

void SceneViewUser::complete() {
    completed_ = true;
    engine::Time::setTimeScale(1.0F);
    BECameraRTS* camera = BECameraRTS::instance.get();
    // From here on the camera rig reports touches to this object; OnDestroy takes the registration
    // back.
    if (camera)
        camera->Listner = this;
    if (viewed_) {
        write(textEnemyName, viewed_->s_Name);
        if (viewed_->data) {
            write(textEnemyLevel, std::to_string(viewed_->data->CurrentLvl));
            write(textEnemyCup, std::to_string(viewed_->data->VictoryCup));
        }
    }
    // The base is first shown from zoom 70; the tween started in LateUpdate ends by setting 35.
    if (camera) {
        camera->SetCameraPosition(glm::vec3(0.0F));
        camera->SetCameraZoom(70.0F);
    }
    if (BEWorkerManager* workers = BEWorkerManager::instance.get())
        if (workers->GetAvailableWorkerCount() <= 0) {
            // Going back to 0 does not restart the loading, because FixedUpdate cleared the flag
            // for the next building before it came here.
            i_userMapBuildingCount = 0;
            workers->CreateWorker(10);
        }
    b_canUpdate = true;
    engine::Log::info("View: base loaded");
}

// ---- every frame ----

void SceneViewUser::LateUpdate() {
    if (!b_canMoveCam)
        return;
    if (LoadingLogic* loading = loadingLogic.get())
        if (loading->gameObject()->activeSelf())
            return;
    // The move is used up before the camera is checked: if there is no camera in this frame, it is
    // dropped and not tried again.
    b_canMoveCam = false;
    BECameraRTS* camera = BECameraRTS::instance.get();
    if (!camera || !camera->trCamera)
        return;
    BETween* tween =
        BETween::position(camera->trCamera->gameObject(), 1.0F, glm::vec3(0.0F, 0.0F, -35.0F));
    if (!tween)
        return;
    tween->method = BETweenMethod::easeOut;
    // The tween ends about a second later, when the rig may be gone, so the callback looks it up
    // again instead of capturing the pointer.
    tween->onFinish = [] {
        if (BECameraRTS* rig = BECameraRTS::instance.get())
            rig->SetCameraZoom(35.0F);
    };
}

// ---- shadows ----

void SceneViewUser::removeShadows() {
    // Real shadows are drawn when the setting is 1: the shadow planes go then.
    const bool planeShown = BESetting::ShadowsEnabled != 1;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Building")) {
        auto* building = go->GetComponent<Building>();
        if (!building || !building->goCenter)
            continue;
        engine::Transform* model = building->goCenter->transform();
        if (model->childCount() == 0)
            continue;
        // For a building the search starts at the first child of goCenter, so its planes lie two
        // levels below goCenter. A worker's planes are direct children of the worker itself.
        applyShadowSetting(model->GetChild(0), planeShown);
    }
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Worker"))
        applyShadowSetting(go->transform(), planeShown);
}

// ---- touches: the camera pans and zooms, nothing else ----

void SceneViewUser::OnTouchUp(const engine::Ray&) {
    // Gives back the panning and inertia that OnLongPress switched off; without this the camera
    // would stay fixed after the first long press.
    if (BECameraRTS* camera = BECameraRTS::instance.get()) {
        camera->camPanningUse = true;
        camera->InertiaUse = true;
    }
}

void SceneViewUser::OnLongPress(const engine::Ray&) {
    if (BECameraRTS* camera = BECameraRTS::instance.get()) {
        camera->camPanningUse = false;
        camera->InertiaUse = false;
    }
}

// ---- focus and reconnect ----

void SceneViewUser::OnApplicationFocus(bool hasFocus) {
    engine::Log::info(std::string("1: APPLICATION FOCUS: ") + (hasFocus ? "True" : "False"));
    if (serverPanel)
        serverPanel->FocusChanged(hasFocus);
}

void SceneViewUser::AddAllEvents() {
    // Without a connection the present subscriptions stay as they are and nothing is requested.
    if (!KCommManager::instance.load())
        return;
    subscribe();
    // The watchdog sends the last request again itself when it went unanswered; any other
    // lost map request is the view's to repeat.
    if (!viewed_ && handoff_->lastRequest.get() != "getOpponentMapRequest")
        requestMap();
}

// ---- back to the town ----

void SceneViewUser::OnButtonBackToTown() {
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0F);
    StartCoroutine(backToTown());
}

engine::Routine SceneViewUser::backToTown() {
    // One way out: a second press while the clouds close changes nothing.
    if (leaving_)
        co_return;
    leaving_ = true;
    KAudioManager::DestroyMusic();
    if (LoadingLogic* loading = loadingLogic.get()) {
        loading->gameObject()->SetActive(true);
        loading->initLoading(false, true);
        loading->doCloud();
    }
    // Leaves the clouds a second to close; loading the town at once would cut the curtain off.
    co_await engine::wait::seconds(1.0);
    engine::Log::info("View: back to the town");
    LoadingManager::LoadScene(engine::GameObject::Find("Canvas"), "Town");
}
