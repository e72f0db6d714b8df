#pragma once
// SceneTown: the controller of the town scene ("Town"), the player's own base. It registers as
// the current scene, subscribes the server client's events (again after a reconnect, through
// AddAllEvents), asks for the player's base one second after it starts, puts the base on the
// grid one building per model load behind the cloud curtain with its fill bar, then opens the
// clouds, starts the music and the workers and hands over to play or to the tutorial.
//
// Threads: the event handlers run on the network receive thread and only store into the
// hand-off (town_handoff.h) and set flags; the fixed step takes each flag once on the main
// thread and acts on it (the boxes, the shop, the battle, the tutorial step). The server
// client tells the watchdog about each request when it sends it; the town does not.
//
// Lifecycle: waiting for the map -> loading buildings (KPlayerData::b_isInLoad) -> playing
// (b_canUpdateGame) -> leaving (1 s of closing clouds, then the next scene). A user map that
// arrives once the load has begun (a user-data notification) only feeds the counters.
//
// Debug keys, only while playing: "h" shows or hides the HUD canvas; "s" asks the platform
// for the screenshot "screenshot_4.png" (headless: a log line, no file).
#include <memory>
#include <string>

#include "base/town/town_handoff.h"
#include "base/town/town_loading.h"
#include "client/records/user.h"
#include "client/scene/scene_base.h"
#include "client/types/tutorial_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

class KServerPanel;
class LoadingLogic;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class TownTouch;

class SceneTown : public SceneBase {
  public:
    static inline engine::Ref<SceneTown> instance;

    // Touch input: what the camera rig's gestures mean in the town (town_touch.h). Made when
    // the town wakes; the rig's listener once the base has arrived.
    engine::Ref<TownTouch> touch;

    // Set when a building model has loaded: the town may load its next building (main thread).
    static inline bool b_canLoadNextUserBuilding = false;

    // ---- scene objects (set where the scene is built; found by name otherwise) ----
    engine::Ref<KServerPanel> serverPanel;
    engine::Ref<LoadingLogic> loadingLogic;
    engine::Ref<engine::Text> txt_cupText;
    engine::Ref<engine::Button> btn_attack;
    engine::Ref<engine::Button> btn_star;
    engine::Ref<engine::Button> btn_shop;
    engine::Ref<engine::Button> btn_shopBottom;
    engine::Ref<engine::Button> btn_cup;
    engine::Ref<engine::Button> btn_option;
    engine::Ref<engine::GameObject> go_TutorialPanel;
    engine::Ref<engine::GameObject> goCanvas;

    // ---- state (main thread) ----
    // False until the whole base is on the grid: gates the playing part of the fixed step and
    // the debug keys.
    bool b_canUpdateGame = false;
    // Buildings play their selection sound only while this is set.
    bool b_canPlaySounds = false;
    // The opening camera move is still due.
    bool b_canMoveCamera = true;
    // Index of the next user-map building to add.
    int i_userMapBuildingCount = 0;
    // The player's cup count as text, from the user-map answer.
    std::string cup;

    using Handoff = TownHandoff;
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

    // The base of the last user-map answer; null until one arrived.
    std::shared_ptr<const User> userData() const { return handoff->user.get(); }
    // How many user-map answers the town has taken.
    int userDataCount() const { return userDataCount_; }
    // The pace of putting the base on the grid.
    const TownLoading& loading() const { return loading_; }
    // How many load completions ran (one per map).
    int completions() const { return completions_; }

    // Subscribes the town's handlers, and the buildings', the ships', the command bar's, the
    // grid's and the screens' again: afterwards each is subscribed exactly once.
    void AddAllEvents() override;
    void RemoveAllEvents();
    void GainExp(int exp) override;

    // Switches the six HUD buttons on or off together.
    void setInteractableAllButton(bool canInteract);
    // Writes KPlayerData::s_NickName into the nickname label.
    void updateName();
    // Leave for the battle ("Battle") or the viewed base ("ViewUser"): the clouds close, 1 s
    // later the scene loads. The argument is not used.
    void changeScene(const std::string& scene = {});
    void changeToView(const std::string& scene = {});

    // ---- HUD buttons ----
    void OnButtonAttack();
    void OnButtonShop();
    void OnButtonHouse();
    void OnButtonOption();
    void OnButtonQuest();
    void OnButtonRanks();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

  private:
    // The town's own seven handlers (and the request log).
    void subscribeTownEvents();
    engine::Routine requestUserMap();
    // The user map arrived: counters, labels, camera, then the load begins.
    void postArrival();
    // One pass of the load flag: the next building of the base, or the load's completion.
    void loadNextBuilding();
    void completeLoad();
    // The town's workers, made once the base is on the grid unless some are at work.
    void startWorkers();
    // The playing part of the fixed step (items after the load).
    void applyPlayFlags();
    void startFindOpponentWaits();
    engine::Routine findOpponentWait(int result);
    engine::Routine notEnoughGems();
    engine::Routine afterLoad();
    engine::Routine tutorialStart();
    engine::Routine leave(std::string scene);
    void showTutorialStep(TutorialObject step);
    void debugKeys();
    void bindButtons();

    TownLoading loading_;
    // The user map being put on the grid (taken on the main thread at arrival).
    std::shared_ptr<const User> loadingUser_;
    int userDataCount_ = 0;
    int completions_ = 0;
    bool leaving_ = false;
    // Set by the find-opponent wait; shown by the next fixed step.
    bool b_canAttackWithGem = false;
    bool b_canNoGamForAttack = false;
    bool b_noUnits = false;
    engine::Connections events_;
};

// Builds the objects of the "Town" scene: "Canvas" with the world-pinned overlays, the HUD, the
// watchdog, the command bar, the message box and the cloud curtain; the grid, the workers, the
// camera rig and the controller.
void BuildTownScene();
