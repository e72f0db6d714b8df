#pragma once
// SceneTown: the controller of the town scene ("Town") as far as the start-up and the watchdog
// need it. It holds the watchdog overlay, subscribes its events (again after a reconnect,
// through AddAllEvents), forwards focus changes to the watchdog, logs every request sent, and
// asks for the player's base one second after it wakes. The server client itself tells the
// watchdog about each request. The town's full controller grows from here.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "base/town/town_loading.h"
#include "client/records/user.h"
#include "client/scene/scene_base.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"

class KServerPanel;
class TownTouch;

class SceneTown : public SceneBase {
  public:
    static inline engine::Ref<SceneTown> instance;

    engine::Ref<KServerPanel> serverPanel;

    // Touch input: what the camera rig's gestures mean in the town (town_touch.h). Made when
    // the town wakes; the rig's listener once the base has arrived.
    engine::Ref<TownTouch> touch;

    // Set when a building model has loaded: the town may load its next building.
    static inline bool b_canLoadNextUserBuilding = false;
    // Buildings play their selection sound only while this is set.
    bool b_canPlaySounds = false;

    struct Handoff {
        std::atomic<bool> b_userDataArrived{false};
        std::mutex mutex;
        std::shared_ptr<const User> user;
        void onSend(const std::string& request);
        void onUserData(std::shared_ptr<const User> user);
    };
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

    // The base of the last user-map answer; null until one arrived.
    std::shared_ptr<const User> userData() const;
    // How many user-map answers the town has taken.
    int userDataCount() const { return userDataCount_; }

    // Subscribes the town's handlers: afterwards each is subscribed exactly once.
    void AddAllEvents() override;
    void RemoveAllEvents();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    // The pace of putting the base on the grid.
    const TownLoading& loading() const { return loading_; }

  private:
    engine::Routine requestUserMap();
    // One pass of the load flag: the next building of the base, or the load's completion.
    void loadNextBuilding();
    // The town's workers, made once the base is on the grid unless some are at work.
    void startWorkers();
    TownLoading loading_;
    int userDataCount_ = 0;
    engine::Connections events_;
};

// Builds the objects of the "Town" scene: "Canvas" with the world-pinned overlays, the
// watchdog, the command bar and the message box, and the controller.
void BuildTownScene();
