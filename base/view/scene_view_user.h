#pragma once
// SceneViewUser: the controller of the scene "ViewUser", a read-only look at another player's
// base (KPlayerData::viewID). It asks for that player's map in view mode, puts the buildings
// on the grid one per fixed step behind the closed clouds, shows the player's name, level and
// cups, moves the camera in once the clouds have gone and offers one way back to the town.
// Nothing in the base can be selected or moved: touches only pan and zoom the camera.
//
// Threads: the server event handlers run on the receive thread and only fill the hand-off
// (view_user_handoff.h); everything else runs on the main thread. The scene keeps its own copy
// of the viewed base: the first map answer for the viewed player is taken, any other (another
// player's, or a repeat) is ignored.
#include <memory>
#include <string>

#include "base/camera/be_camera_rts_listner.h"
#include "base/view/view_user_handoff.h"
#include "client/scene/scene_base.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace engine {
class Text;
}  // namespace engine

class BEGround;
class KServerPanel;
class LoadingLogic;

class SceneViewUser : public SceneBase, public BECameraRTSListner {
  public:
    static inline engine::Ref<SceneViewUser> instance;

    // ---- set in the scene ----
    engine::Ref<LoadingLogic> loadingLogic;
    engine::Ref<engine::Text> textEnemyName;
    engine::Ref<engine::Text> textEnemyLevel;
    engine::Ref<engine::Text> textEnemyCup;
    engine::Ref<BEGround> ground;
    engine::Ref<KServerPanel> serverPanel;

    // ---- state ----
    // The next building may be added in the next fixed step.
    bool b_canLoadNextUserBuilding = false;
    // Index of the next building to add.
    int i_userMapBuildingCount = 0;
    // The base is complete.
    bool b_canUpdate = false;
    // The opening camera move is still due.
    bool b_canMoveCam = true;

    // ---- operations ----
    // Subscribes again after the watchdog's reconnect and asks for a map still missing.
    void AddAllEvents() override;
    void OnButtonBackToTown();
    // Continues or finishes putting the viewed base on the grid.
    void Load(int idx, int buildingcount);
    using SceneBase::Load;
    // Applies the shadow setting to the buildings and workers of the base.
    void removeShadows();

    // The viewed base as this scene took it; null until its map has arrived.
    std::shared_ptr<const KOpponent> viewed() const { return viewed_; }
    const std::shared_ptr<ViewUserHandoff>& handoff() const { return handoff_; }

    // ---- engine callbacks ----
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    // ---- camera listener: nothing in the base reacts to touches ----
    void OnTouchDown(const engine::Ray&) override {}
    void OnTouchUp(const engine::Ray&) override;
    void OnTouch(const engine::Ray&) override {}
    void OnDragStart(const engine::Ray&) override {}
    void OnDragEnd(const engine::Ray&) override {}
    void OnDrag(const engine::Ray&) override {}
    void OnLongPress(const engine::Ray&) override;
    void OnMouseWheel(float) override {}

  private:
    void subscribe();
    void requestMap();
    void takeOpponentMap();
    void loadNextBuilding();
    void complete();
    engine::Routine backToTown();

    std::shared_ptr<ViewUserHandoff> handoff_ = std::make_shared<ViewUserHandoff>();
    engine::Connections events_;
    std::shared_ptr<const KOpponent> viewed_;
    int viewID_ = 0;
    bool completed_ = false;
    bool leaving_ = false;
};

// Builds the objects of the "ViewUser" scene: the canvas with the viewed player's texts and
// the back button, the watchdog, the message box and the cloud curtain; the grid, the workers,
// the camera rig, the game clock and the controller.
void BuildViewUserScene();
