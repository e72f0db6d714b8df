/*
 * Watches the connection and covers the scene with an overlay while an answer, a resume or a new
 * log-in is pending. Network callbacks only record state and flags in a mutex-guarded hand-off
 * object; Update takes them on the main thread and turns them into state changes, whose entry
 * actions are in ValidateState. A request left unanswered leads through a ping to eCS_RECONNECT,
 * which replaces the connection manager and resumes the session, and from there to eCS_ONLINE or,
 * on failure or timeout, to eCS_RELOGIN. The waiting request is kept in unanswered_ meanwhile and
 * repeated only if it is read-only.
 */
#include "client/watchdog/kserver_panel.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/scene/scene_base.h"
#include "client/watchdog/battle_resume_hook.h"
#include "client/watchdog/comm_manager_template.h"
#include "client/watchdog/kfade_image.h"
#include "client/watchdog/request_replay.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

using ServerPanelHandoff = KServerPanel::Handoff;

// Serves the log lines only: {"getMap":{}} gives getMap, and text without a complete quoted key
// gives the plain word request.
std::string requestName(const KorvelinGameComm::KMessage& message) {
    // The root key of the request's JSON text: {"<key>":...}.
    const std::string text = message.ToString();
    const auto open = text.find('"');
    if (open == std::string::npos)
        return "request";
    const auto close = text.find('"', open + 1);
    if (close == std::string::npos)
        return "request";
    return text.substr(open + 1, close - open - 1);
}

}  // namespace

// --- hand-off (network threads) ---

void ServerPanelHandoff::onSent() {
    std::lock_guard lock(mutex);
    // The state changes at once, but the overlay belongs to the main thread, so sendPending leaves
    // the entry action to the next Update.
    state = eCS_DATASEND;
    sendPending = true;
    // An answer that came before this send does not answer it.
    b_removeServerLoading = false;
}

void ServerPanelHandoff::onReconnectDone() {
    std::lock_guard lock(mutex);
    b_reconnectDone = true;
}

void ServerPanelHandoff::onReconnectFailed() {
    std::lock_guard lock(mutex);
    b_needRelogin = true;
}

void ServerPanelHandoff::onRemoveServerLoading(bool) {
    std::lock_guard lock(mutex);
    // An answer counts only while a send is outstanding. In any other state it is dropped, so it
    // cannot take down an overlay that is up for another reason.
    if (state == eCS_DATASEND)
        b_removeServerLoading = true;
}

void KServerPanel::DataSent() {
    ServerPanelPresence::dataSent();
}

// --- the registered watchdog (main thread) ---

KServerPanel* ServerPanelInstance::get() const {
    // The registered presence may be a different kind of hand-off; the cast then gives null and
    // callers see no watchdog, just as when the owner is gone.
    const auto* handoff =
        dynamic_cast<const ServerPanelHandoff*>(ServerPanelPresence::current().get());
    return handoff ? handoff->owner.get() : nullptr;
}

KServerPanel* ServerPanelInstance::operator->() const {
    KServerPanel* panel = get();
    if (!panel)
        throw std::logic_error("no watchdog is registered");
    return panel;
}

KServerPanel& ServerPanelInstance::operator*() const {
    return *operator->();
}

void ServerPanelInstance::reset() {
    ServerPanelPresence::clear();
}

// --- component ---

KServerPanel::KServerPanel() = default;
KServerPanel::~KServerPanel() = default;

KServerPanel::eConnectState KServerPanel::connectionState() const {
    std::lock_guard lock(handoff_->mutex);
    return handoff_->state;
}

// Stores the state without its entry action; use SetConnectionState when the overlay and timers
// must follow.
void KServerPanel::setState(eConnectState state) {
    std::lock_guard lock(handoff_->mutex);
    handoff_->state = state;
}

void KServerPanel::Awake() {
    engine::Transform* root = transform();
    if (!goOverlay)
        if (engine::Transform* t = root->Find("Overlay"))
            goOverlay = t->gameObject();
    if (goOverlay) {
        engine::Transform* overlay = goOverlay->transform();
        if (!goNoWifiIndicatior)
            if (engine::Transform* t = overlay->Find("NoWifiIndicator"))
                goNoWifiIndicatior = t->gameObject();
        if (!goReloginPanel)
            if (engine::Transform* t = overlay->Find("ReloginPanel"))
                goReloginPanel = t->gameObject();
    }
    if (!goCommPrefab)
        goCommPrefab = CommManagerTemplate();

    // Registered unless a live watchdog is (a previous scene's watchdog whose object has been
    // destroyed, or a stand-in, gives way).
    if (!instance) {
        // The owner is set before the hand-off is registered, so whoever finds the hand-off there
        // also finds its panel.
        handoff_->owner = this;
        // Events are subscribed only when the replacement succeeds. A panel that did not register
        // stays deaf to the network, and its OnDestroy leaves the registered panel's entry alone.
        if (ServerPanelPresence::replace(ServerPanelPresence::current(), handoff_)) {
            registered_ = true;
            AddEvents();
        }
    }
    showIndicator(false);
    showRelogin(false);
    if (goOverlay)
        goOverlay->SetActive(false);
}

void KServerPanel::OnDestroy() {
    if (!registered_)
        return;
    RemoveEvents();
    ServerPanelPresence::replace(handoff_, nullptr);
    registered_ = false;
}

void KServerPanel::AddEvents() {
    // Never twice: a manager destroyed without closing leaves the events as they were, and
    // the subscriptions a closed connection dropped are gone already.
    RemoveEvents();
    // The handlers are bound to the hand-off, not to the panel, so a callback on a network thread
    // never touches scene objects.
    events_ += KComm::KEventReconnectDone.subscribe(
        KComm::KReconnectDone::bind<&ServerPanelHandoff::onReconnectDone>(handoff_));
    events_ += KComm::KEventReconnectFailed.subscribe(
        KComm::KReconnectFailed::bind<&ServerPanelHandoff::onReconnectFailed>(handoff_));
    events_ += KComm::KEventRemoveServerLoading.subscribe(
        KComm::KRemoveServerLoading::bind<&ServerPanelHandoff::onRemoveServerLoading>(handoff_));
}

void KServerPanel::RemoveEvents() {
    events_.clear();
}

bool KServerPanel::overlayShown() const {
    return goOverlay && goOverlay->activeSelf();
}
bool KServerPanel::indicatorShown() const {
    return goNoWifiIndicatior && goNoWifiIndicatior->activeSelf();
}
bool KServerPanel::reloginShown() const {
    return goReloginPanel && goReloginPanel->activeSelf();
}

void KServerPanel::showOverlay(bool show) {
    if (!goOverlay || goOverlay->activeSelf() == show)
        return;
    goOverlay->SetActive(show);
    // The answer timer is reloaded only on the change from hidden to shown, so further sends under
    // a visible overlay do not extend the wait.
    if (show)
        timePoorConnection = kAnswerTimeout;
}

void KServerPanel::LateUpdate() {
    // What the player sees at the end of the frame: an overlay shown and hidden again in the
    // same frame (a fast answer) never shows.
    const bool shown = overlayShown();
    if (shown == overlayLogged_)
        return;
    overlayLogged_ = shown;
    engine::Log::info(shown ? "watchdog: wait overlay shown" : "watchdog: online");
}

void KServerPanel::showIndicator(bool show) {
    if (!goNoWifiIndicatior || goNoWifiIndicatior->activeSelf() == show)
        return;
    goNoWifiIndicatior->SetActive(show);
    if (show)
        engine::Log::info("watchdog: no-connection indicator shown");
}

void KServerPanel::showRelogin(bool show) {
    if (!goReloginPanel || goReloginPanel->activeSelf() == show)
        return;
    goReloginPanel->SetActive(show);
    if (show)
        engine::Log::info("watchdog: relogin panel shown");
}

// Tells only what the platform reports about the device's own network; whether the server can be
// reached is left to the ping.
bool KServerPanel::hasNetwork() const {
    return engine::platform::Platform::current().application().internetReachability() !=
           engine::platform::NetworkReachability::NotReachable;
}

void KServerPanel::startPing() {
    const KCommSettings settings = KComm::defaultSettings();
    std::string host = settings.address;
    // A live manager's address takes the place of the default one, while the port comes from the
    // default settings in both cases.
    if (auto manager = KCommManager::instance.load())
        host = manager->getIP();
    ping = engine::platform::Platform::current().Ping(host, settings.port);
    engine::Log::info("watchdog: pinging the server");
}

// The entry action runs even if the state was already set, so passing eCS_RECONNECT twice
// reconnects twice.
void KServerPanel::SetConnectionState(int state) {
    setState(static_cast<eConnectState>(state));
    ValidateState();
}

void KServerPanel::ValidateState() {
    switch (connectionState()) {
        case eCS_ONLINE:
            // An answer to a newer send may arrive while the resume is still pending, and it must
            // not uncover the scene. Callers that finish a resume therefore clear waitReconnect
            // before they set eCS_ONLINE, or the overlay would stay.
            if (reloginShown() || waitReconnect)
                return;
            timePoorConnection = kAnswerTimeout;
            showIndicator(false);
            showOverlay(false);
            return;
        case eCS_NO_CONNECTION: {
            {
                std::lock_guard lock(handoff_->mutex);
                // An answer noted before the connection was lost must not take the overlay down
                // again.
                handoff_->b_removeServerLoading = false;
            }
            showOverlay(true);
            showIndicator(true);
            return;
        }
        case eCS_RECONNECT: {
            {
                // An answer taken on the connection being replaced answers nothing now.
                std::lock_guard lock(handoff_->mutex);
                handoff_->b_removeServerLoading = false;
            }
            timePoorConnection = kAnswerTimeout;
            timeReconnect = kAnswerTimeout;
            waitReconnect = true;
            // Update reads the hand-off flags only while the overlay is shown, so it has to be up
            // before the resume can succeed or fail.
            showOverlay(true);
            reconnect();
            return;
        }
        case eCS_RELOGIN:
            if (KPlayerData::b_needTutorial)
                TutorialHook::hideOverlay.call();
            showOverlay(true);
            showIndicator(false);
            showRelogin(true);
            return;
        case eCS_OFFFOCUS:
            showOverlay(true);
            if (hasNetwork()) {
                if (auto manager = KCommManager::instance.load()) {
                    // The events go first, so nothing raised by this deliberate close reaches the
                    // hand-off; reconnect() subscribes them again.
                    RemoveEvents();
                    // The waiting request is saved before its connection closes. If the manager
                    // has none, a request kept earlier stays in place.
                    if (auto last = manager->getLastMessage())
                        unanswered_ = last;
                    manager->closeConnection();
                }
            }
            return;
        case eCS_FOCUS: {
            {
                std::lock_guard lock(handoff_->mutex);
                handoff_->b_removeServerLoading = false;
            }
            showOverlay(true);
            // Update counts this down before it tests the network: ten calls bring it from 10 to 0
            // and return, and the eleventh makes it -1 and goes on.
            timeForCoupleFrames = 10;
            waitForCoupleFrames = true;
            return;
        }
        case eCS_DATASEND:
            showOverlay(true);
            return;
        case eCS_POOR_CONNECTION:
            return;
    }
}

void KServerPanel::FocusChanged(bool hasFocus) {
    // Gaining focus matters only after a loss was recorded, so a focus event that comes without
    // one starts no reconnect.
    if (!hasFocus)
        SetConnectionState(eCS_OFFFOCUS);
    else if (connectionState() == eCS_OFFFOCUS)
        SetConnectionState(eCS_FOCUS);
}

void KServerPanel::reconnect() {
    engine::Log::info("watchdog: reconnecting");
    // An answer a screen was waiting for is lost with the connection.
    ModalHook::clearModalShow.call();
    // 1. Remove the connection manager, remembering the request still waiting for its answer.
    for (int guard = 0; guard < 4; ++guard) {
        // Each round removes the manager registered at that moment and looks again. The limit of
        // four rounds ends the loop even if a manager stays registered.
        auto manager = KCommManager::instance.load();
        if (!manager)
            break;
        if (auto last = manager->getLastMessage())
            unanswered_ = last;
        if (manager->isServer()) {
            manager->closeConnection();
        } else {
            // Withdrawn explicitly, so the next round does not find this manager again, whenever
            // its destruction takes effect.
            KCommManager::instance.withdraw(manager.get());
            engine::Object::Destroy(manager->gameObject());
        }
    }
    // 2. A new manager (it registers itself).
    CreateCommManager(goCommPrefab);
    // 3. The watchdog's own handlers, before the resume can be answered.
    AddEvents();
    // 4. Resume the stored session on a new connection.
    auto manager = KCommManager::instance.load();
    engine::Log::info("request: resume session");
    const bool sent = manager && manager->reconnectToServer();
    manager.reset();
    // 5. The scene subscribes again (closing the connection cleared every event), once the new
    //    connection exists, so a request it makes there (the battle's map) goes out on it.
    if (SceneBase* scene = CurrentScene::Get())
        scene->AddAllEvents();
    if (!sent) {
        engine::Log::warning("watchdog: the resume could not be sent");
        // A resume that could not be sent takes the same path as one the server refused: Update
        // picks up the flag and shows the relogin panel.
        handoff_->onReconnectFailed();
    }
}

void KServerPanel::replayUnanswered() {
    // The slot is emptied before any decision, so a kept request gets one chance at most and is
    // not carried into a later resume.
    auto request = std::move(unanswered_);
    unanswered_.reset();
    if (!request)
        return;
    auto manager = KCommManager::instance.load();
    if (!manager)
        return;
    // Repeating a read changes nothing on the server. Any other request may already have been
    // carried out before the connection broke, and a second copy could apply it twice.
    if (IsReadOnlyRequest(*request)) {
        engine::Log::info("watchdog: sending " + requestName(*request) + " again");
        manager->resendMessage(request);
    } else {
        engine::Log::info("watchdog: " + requestName(*request) +
                          " is not repeated after the resume");
    }
}

void KServerPanel::Update() {
    // A send reported on another thread shows the overlay now (eCS_DATASEND's entry action).
    bool sent = false;
    {
        std::lock_guard lock(handoff_->mutex);
        // The exchange stands first so that the flag is used up even when the state has moved on;
        // a send overtaken by a reconnect then triggers no entry action later.
        sent = std::exchange(handoff_->sendPending, false) && handoff_->state == eCS_DATASEND;
    }
    // Called after the lock is released, because ValidateState takes the same mutex itself.
    if (sent)
        ValidateState();

    const eConnectState state = connectionState();
    // Timers and flags rest while the application is out of focus; FocusChanged leads out of this
    // state.
    if (state == eCS_OFFFOCUS)
        return;
    if (state == eCS_FOCUS && waitForCoupleFrames) {
        if (--timeForCoupleFrames >= 0)
            return;
        waitForCoupleFrames = false;
        if (hasNetwork())
            startPing();
        else
            SetConnectionState(eCS_NO_CONNECTION);
        return;
    }

    // With the relogin panel up nothing below runs, so no timer or late answer can change the
    // state under the player's choice.
    if (reloginShown())
        return;
    const bool network = hasNetwork();
    if (network && ping) {
        ping->poll();
        if (!ping->isDone())
            return;
        // Dropped before the state changes, so the next Update does not take the same finished
        // ping for a second reconnect.
        ping.reset();
        SetConnectionState(eCS_RECONNECT);
    }
    if (!overlayShown())
        return;

    // Unscaled time keeps the timers running while the time scale is 0.
    const float dt = engine::Time::unscaledDeltaTime();
    // Read again, since the finished ping above or a send on another thread may have changed the
    // state since the first read.
    const eConnectState now = connectionState();
    if (waitReconnect) {
        // The resume's time runs in whatever state a send or an answer left meanwhile; the
        // unanswered-request timer waits, so no second reconnect starts over this one.
        timeReconnect -= dt;
        if (timeReconnect < 0.0F) {
            engine::Log::warning("watchdog: the resume was not answered");
            waitReconnect = false;
            SetConnectionState(eCS_RELOGIN);
            return;
        }
        if (!network)
            showIndicator(true);
    } else if (!network) {
        // Without a network the answer timer stands still, because a ping could not tell anything;
        // it goes on from the same value afterwards.
        showIndicator(true);
    } else if (now == eCS_DATASEND) {
        // Only an outstanding request is timed. When its time is up the ping decides what follows,
        // and the request itself stays with the manager until the reconnect collects it.
        timePoorConnection -= dt;
        if (timePoorConnection < 0.0F) {
            timePoorConnection = kPingRetry;
            showIndicator(true);
            startPing();
        }
    }

    enum class Flag { None, Relogin, ReconnectDone, RemoveLoading } flag = Flag::None;
    {
        std::lock_guard lock(handoff_->mutex);
        // At most one flag is taken per call, with failure before resume and resume before answer.
        // The flags further down are not reached and stay set for a later Update.
        if (std::exchange(handoff_->b_needRelogin, false))
            flag = Flag::Relogin;
        else if (std::exchange(handoff_->b_reconnectDone, false))
            flag = Flag::ReconnectDone;
        else if (std::exchange(handoff_->b_removeServerLoading, false))
            flag = Flag::RemoveLoading;
    }
    switch (flag) {
        case Flag::None:
            return;
        case Flag::Relogin:
            waitReconnect = false;
            // A new log-in starts from another scene, so the request kept for the resume has no
            // one left to answer.
            unanswered_.reset();
            SetConnectionState(eCS_RELOGIN);
            return;
        case Flag::ReconnectDone: {
            waitReconnect = false;
            engine::Log::info("watchdog: session resumed");
            if (CurrentScene::Type() == SceneType::Battle) {
                engine::Time::setTimeScale(1.0F);
                bool fighting = true;
                BattleResumeHook::continueBattle.call(fighting);
                // When the fight has not begun, eCS_ONLINE is skipped: the kept request is still
                // handled, and the overlay stays until a later state change hides it.
                if (!fighting) {
                    replayUnanswered();
                    return;
                }
            }
            // Online comes before the replay. A send reported by the replay sets eCS_DATASEND, and
            // setting eCS_ONLINE after it would overwrite that state and stop the new request from
            // being timed.
            SetConnectionState(eCS_ONLINE);
            replayUnanswered();
            return;
        }
        case Flag::RemoveLoading:
            // Reloaded here too, because the eCS_ONLINE action returns before its own reload while
            // a resume is pending.
            timePoorConnection = kAnswerTimeout;
            SetConnectionState(eCS_ONLINE);
            return;
    }
}

void KServerPanel::Relogin() {
    // The old connection is closed before the scene change, so the log-in scene does not start on
    // top of it.
    if (auto manager = KCommManager::instance.load())
        manager->closeConnection();
    KPlayerData::isReconnect = true;
    unanswered_.reset();
    ModalHook::clearModalShow.call();
    StartCoroutine(reloginRoutine());
}

engine::Routine KServerPanel::reloginRoutine() {
    // Anything counted in scaled time would stand still at a scale of 0, so it is set back before
    // the wait; other scales are kept.
    if (engine::Time::timeScale() == 0.0F)
        engine::Time::setTimeScale(1.0F);
    showIndicator(false);
    co_await engine::wait::seconds(1.0);
    // Test users log in from the Connect scene; everyone else goes through Intro and its account
    // sign-in.
    const char* next = KPlayerData::isTestUser ? "Connect" : "Intro";
    engine::Log::info(std::string("watchdog: relogin, loading ") + next);
    engine::SceneManager::LoadScene(next);
}

// --- objects ---

KServerPanel* CreateServerPanel(engine::Transform* parent) {
    using engine::GameObject;
    using engine::RectTransform;
    GameObject* root = GameObject::CreateWith<RectTransform>("KServerPanel", parent);
    GameObject* overlay = GameObject::CreateWith<RectTransform>("Overlay", root->transform());
    overlay->AddComponent<engine::Image>();
    GameObject* indicator =
        GameObject::CreateWith<RectTransform>("NoWifiIndicator", overlay->transform());
    indicator->AddComponent<engine::Image>();
    indicator->AddComponent<engine::Outline>();
    // Added after the image and the outline, since its Awake looks both up on this object.
    indicator->AddComponent<KFadeImage>();
    GameObject* relogin =
        GameObject::CreateWith<RectTransform>("ReloginPanel", overlay->transform());
    GameObject* text = GameObject::CreateWith<RectTransform>("Text", relogin->transform());
    text->AddComponent<engine::Text>()->setText("Connection lost");
    GameObject* buttonObject =
        GameObject::CreateWith<RectTransform>("ButtonRelogin", relogin->transform());
    buttonObject->AddComponent<engine::Image>();
    auto* button = buttonObject->AddComponent<engine::Button>();

    // Added once the children exist under the names that Awake searches for; renaming one of them
    // here means changing the lookup there.
    auto* panel = root->AddComponent<KServerPanel>();
    engine::Ref<KServerPanel> ref = panel;
    // The listener holds a Ref instead of the raw pointer, so a press after the panel is gone
    // finds null and does nothing.
    button->onClick.AddListener([ref] {
        if (KServerPanel* p = ref.get())
            p->Relogin();
    });
    return panel;
}
