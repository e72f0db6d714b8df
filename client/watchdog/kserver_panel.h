#pragma once
// KServerPanel: the connection watchdog of the town, battle and view scenes.
//
// The component sits on an always-active object; its child "Overlay" is the wait overlay,
// which holds the no-connection indicator ("NoWifiIndicator", pulsed by KFadeImage) and the
// relogin panel ("ReloginPanel" with its button "ButtonRelogin"). CreateServerPanel builds
// that tree.
//
// It notices an unanswered request (10 s of unscaled time with the overlay up), a lost
// network and a lost and regained focus; it then pings the server and resumes the stored
// session on a new connection while the scene stays loaded. A refused resume, a resume that
// stays unanswered for 10 s, or a failed send shows the relogin panel, whose button restarts
// the start-up ("Reconnecting...").
//
// The resume has 10 s of unscaled time whatever happens meanwhile (requests sent and answered,
// a late answer of the replaced connection): the overlay then ends online again or in the
// relogin panel.
//
// Threads. Sends and answers are reported on whatever thread makes or receives them: the
// server client reports every request before it is written (ServerPanelPresence::dataSent,
// which is DataSent()), moving the state to eCS_DATASEND at once, and an answer arriving after
// that (KComm::KEventRemoveServerLoading) marks the send answered even if the main thread has
// not shown the overlay yet, so a fast answer never leaves the overlay up. Everything else runs
// in the per-frame step on the main thread.
#include <atomic>
#include <memory>
#include <mutex>

#include "client/hooks/client_hooks.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "net/kmessage.h"

namespace engine {
class GameObject;
class Template;
class Transform;
namespace platform {
class ServerPing;
}
}  // namespace engine

class KServerPanel;

// KServerPanel::instance: the scene's watchdog as the registry (ServerPanelPresence) holds it.
// Main thread; other threads ask ServerPanelPresence.
class ServerPanelInstance {
  public:
    // The registered watchdog; nullptr when none is registered or its object was destroyed.
    KServerPanel* get() const;
    explicit operator bool() const { return get() != nullptr; }
    // std::logic_error when there is none.
    KServerPanel* operator->() const;
    KServerPanel& operator*() const;
    // Unregisters whatever is registered.
    void reset();
};

class KServerPanel : public engine::Component {
  public:
    enum eConnectState : int {
        eCS_ONLINE = 0,
        eCS_POOR_CONNECTION = 1,
        eCS_NO_CONNECTION = 2,
        eCS_RECONNECT = 3,
        eCS_RELOGIN = 4,
        eCS_OFFFOCUS = 5,
        eCS_FOCUS = 6,
        eCS_DATASEND = 7,
    };

    // Seconds of unscaled time an unanswered request, or an unanswered resume, may wait.
    static constexpr float kAnswerTimeout = 10.0F;
    // Seconds the timer restarts with once the indicator shows.
    static constexpr float kPingRetry = 2.0F;

    // The watchdog of the current scene (main thread). A new scene's watchdog takes the place
    // once the previous one's object has been destroyed.
    static inline ServerPanelInstance instance;

    // Any thread: a request is going out. Moves the current watchdog to eCS_DATASEND; the main
    // thread shows the overlay in its next frame. Nothing without a watchdog. The server client
    // calls it for every request.
    static void DataSent();

    // Scene objects (found by name under the component's object when left empty).
    engine::Ref<engine::GameObject> goOverlay;
    engine::Ref<engine::GameObject> goNoWifiIndicatior;
    engine::Ref<engine::GameObject> goReloginPanel;
    // Template of the connection manager (the default one when null).
    std::shared_ptr<engine::Template> goCommPrefab;

    float timePoorConnection = kAnswerTimeout;
    // Unscaled seconds left for the resume answer while waitReconnect is set.
    float timeReconnect = kAnswerTimeout;
    bool waitReconnect = false;
    int timeForCoupleFrames = 10;
    bool waitForCoupleFrames = false;
    std::unique_ptr<engine::platform::ServerPing> ping;

    KServerPanel();
    ~KServerPanel() override;

    // The current state (any thread).
    eConnectState connectionState() const;
    // Stores the state and runs its entry actions (main thread).
    void SetConnectionState(int state);
    // Runs the entry actions of the state stored now (main thread).
    void ValidateState();
    // Button handler of the relogin panel.
    void Relogin();
    // Forwarded by the scene from OnApplicationFocus.
    void FocusChanged(bool hasFocus);

    bool overlayShown() const;
    bool indicatorShown() const;
    bool reloginShown() const;

    // Subscribes the three event handlers (again after a reconnect): afterwards each is
    // subscribed exactly once, whatever was subscribed or cleared before.
    void AddEvents();
    // Ends the three subscriptions.
    void RemoveEvents();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The hand-off between the network threads and the main thread (public for the event
    // binding; not for use by the game).
    struct Handoff : ServerPanelLink {
        // The watchdog this hand-off belongs to (written before it is registered; main thread).
        engine::Ref<KServerPanel> owner;
        std::mutex mutex;
        eConnectState state = eCS_ONLINE;
        bool sendPending = false;
        bool b_needRelogin = false;
        bool b_reconnectDone = false;
        bool b_removeServerLoading = false;
        void onSent() override;
        void onReconnectDone();
        void onReconnectFailed();
        void onRemoveServerLoading(bool);
    };

  private:
    void setState(eConnectState state);
    void showOverlay(bool show);
    void showIndicator(bool show);
    void showRelogin(bool show);
    bool hasNetwork() const;
    void startPing();
    void reconnect();
    void replayUnanswered();
    engine::Routine reloginRoutine();

    std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Connections events_;
    bool registered_ = false;
    bool overlayLogged_ = false;
    // The request that was waiting for its answer when the connection was replaced.
    std::shared_ptr<const KorvelinGameComm::KMessage> unanswered_;
};

// Builds the watchdog under parent: the always-active "KServerPanel" object with its overlay,
// indicator and relogin panel. Returns the component.
KServerPanel* CreateServerPanel(engine::Transform* parent);
