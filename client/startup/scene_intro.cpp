/*
 * Drives start-up from the terms agreement to the town. Awake and Start prepare the objects and
 * flags; coroutines then sign in with the game services and open or resume the server session.
 * Network handlers run on the receive thread, where they raise flags in the shared Handoff or send
 * the log-in. Update reads those flags each frame in a fixed order: new version, wait for the
 * server, attack countdown, log-in answer, town load. The login must be in the Handoff before a
 * connection starts, because the connected handler reads it there.
 */
#include "client/startup/scene_intro.h"

#include <string>

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/scene/loading_manager.h"
#include "client/services/sec_to_string.h"
#include "client/sound/k_game_assets.h"
#include "client/startup/dialog_attack.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/comm_manager_template.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

using IntroHandoff = SceneIntro::Handoff;

engine::platform::Platform& platform() {
    return engine::platform::Platform::current();
}

// An address that IsSafeHttpsUrl rejects is not opened; the text in what only names the page in
// the log, as in "no https address set for the privacy policy".
void openPage(const std::string& url, const char* what) {
    if (!engine::platform::IsSafeHttpsUrl(url)) {
        engine::Log::warning(std::string("Intro: no https address set for the ") + what);
        return;
    }
    platform().application().OpenURL(url);
}

}  // namespace

// --- handlers (receive thread) ---

void IntroHandoff::sendLogin() {
    // The login is copied under the lock and sent after its release, so buildLogin can replace the
    // stored one without waiting for the network call.
    std::optional<KLogin> copy;
    {
        std::lock_guard lock(loginMutex);
        copy = login;
    }
    auto manager = KCommManager::instance.load();
    if (!manager)
        return;
    if (copy) {
        engine::Log::info("SERVER IS OK, LOGIN ID: " + MaskIdentity(copy->loginID));
        engine::Log::info("SERVER IS OK, LOGIN NAME: " + copy->loginName);
        engine::Log::info("request: loginRequest");
        manager->loginToServer(&*copy);
    } else {
        // No login was stored, so the account is the mail one; null selects that log-in.
        engine::Log::info("request: loginRequest (mail)");
        manager->loginToServer(nullptr);
    }
}

// The connected flag outlasts this call: if the log-in answer then fails to come, Update uses it
// to report that the session opened but the log-in was not answered.
void IntroHandoff::serverConnected() {
    connected = true;
    sendLogin();
}

void IntroHandoff::loginFinished() {
    isLoginFinished = true;
}

void IntroHandoff::NewVersionAvailable() {
    b_isNewVersion = true;
}

// The first flag makes Update close the dialog, the second lets it load the town; both are needed,
// as the dialog may not be open yet.
void IntroHandoff::AttackFinishedNotify() {
    isAttackFinished = true;
    canLoadScene = true;
}

// connectRoutine raises loginAfterResume just before it asks for a resume. A resume begun
// elsewhere finds it false and sends nothing.
void IntroHandoff::ReconnectDone() {
    // Only a resume the intro started itself leads to the log-in (once).
    if (loginAfterResume.exchange(false)) {
        connected = true;
        sendLogin();
    }
}

// Update turns this flag into the need-login dialog, but only while it is waiting for the server.
void IntroHandoff::ReconnectFailed() {
    connectFailed = true;
}

// The value -1 stands for no refusal; Update treats 0 and above as the server's result.
void IntroHandoff::SessionRefused(std::int32_t result) {
    sessionRefused = result;
}

// --- subscriptions ---

namespace {

// Subscribes the slot unless its subscription is live (it may have been dropped by a closed
// connection, which clears every event).
template <class Event>
void subscribeOnce(engine::Connection& slot, Event& event, typename Event::Handler handler) {
    // A second live subscription would run the handler twice for one event, for instance sending
    // two log-ins.
    if (!slot.connected())
        slot = event.subscribe(std::move(handler));
}

}  // namespace

// Both outcomes of opening a session are subscribed together, so a refusal is noticed as well as a
// success.
void SceneIntro::subscribeConnected() {
    subscribeOnce(subscriptions_.connected, KComm::KEventConnected,
                  KComm::KConnected::bind<&IntroHandoff::serverConnected>(handoff));
    subscribeOnce(subscriptions_.sessionRefused, KComm::KEventSessionRefused,
                  KComm::KSessionRefused::bind<&IntroHandoff::SessionRefused>(handoff));
}

void SceneIntro::subscribeLoginFinished() {
    subscribeOnce(subscriptions_.loginFinished, KComm::KEventLoginFinished,
                  KComm::KConnected::bind<&IntroHandoff::loginFinished>(handoff));
}

// Reached from StartAfterContract and again from connectRoutine; subscribeOnce makes the repeat
// harmless.
void SceneIntro::subscribeReconnectDone() {
    subscribeOnce(subscriptions_.reconnectDone, KComm::KEventReconnectDone,
                  KComm::KReconnectDone::bind<&IntroHandoff::ReconnectDone>(handoff));
    subscribeOnce(subscriptions_.reconnectFailed, KComm::KEventReconnectFailed,
                  KComm::KReconnectFailed::bind<&IntroHandoff::ReconnectFailed>(handoff));
}

void SceneIntro::subscribeAttackFinished() {
    subscribeOnce(
        subscriptions_.attackFinished, KComm::KEventUnderAttackFinished,
        KComm::KUnderAttackFinishedNotify::bind<&IntroHandoff::AttackFinishedNotify>(handoff));
}

void SceneIntro::OnDestroy() {
    // Assigning an empty set drops the old connections, so events no longer reach this scene's
    // handlers.
    subscriptions_ = Subscriptions();
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

// --- objects ---

void SceneIntro::findObjects() {
    // Fills only references that are still empty, so one set beforehand is kept. The paths must
    // match the names given in BuildIntroScene; a missing object leaves its reference null, which
    // is why the users below test each one.
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!canvas)
        return;
    engine::Transform* c = canvas->transform();
    auto object = [c](const char* path) -> engine::GameObject* {
        engine::Transform* t = c->Find(path);
        return t ? t->gameObject() : nullptr;
    };
    auto text = [&](const char* path) -> engine::Text* {
        engine::GameObject* go = object(path);
        return go ? go->GetComponent<engine::Text>() : nullptr;
    };
    if (!parent_go)
        parent_go = canvas;
    if (!txt_version)
        txt_version = text("Version");
    if (!go_Agreement)
        go_Agreement = object("Agreement");
    if (!go_ProgressPanel)
        go_ProgressPanel = object("ProgressPanel");
    if (!go_LoggingText)
        go_LoggingText = text("ProgressPanel/LoggingText");
    if (!logo)
        logo = object("Logo");
    if (!background)
        background = object("Background");
    if (!go_dialogAttack)
        go_dialogAttack = object("DialogAttack");
    if (!go_needLoginDialog)
        go_needLoginDialog = object("NeedLoginDialog");
    if (!txt_needLoginGOOGLE)
        txt_needLoginGOOGLE = object("NeedLoginDialog/TextGoogle");
    if (!txt_needLoginIOS)
        txt_needLoginIOS = object("NeedLoginDialog/TextIOS");
    if (!txt_needLoginConnection)
        txt_needLoginConnection = object("NeedLoginDialog/TextConnection");
    if (!go_GooglePlay)
        go_GooglePlay = object("NeedLoginDialog/ButtonGooglePlay");
    if (!go_updatePanel)
        go_updatePanel = object("UpdatePanel");
    if (!go_GoogleUpdate)
        go_GoogleUpdate = object("UpdatePanel/ButtonGoogleUpdate");
    if (!go_AppStoreUpdate)
        go_AppStoreUpdate = object("UpdatePanel/ButtonAppStoreUpdate");
    // Needs go_dialogAttack, so it comes after that lookup.
    if (go_dialogAttack && !d_Attack)
        d_Attack = go_dialogAttack->GetComponent<DialogAttack>();
}

// Update calls this every frame during an attack; returning on an unchanged text keeps that to one
// log line. Without the text object nothing is logged either.
void SceneIntro::setStatus(const char* text) {
    if (!go_LoggingText || go_LoggingText->text() == text)
        return;
    go_LoggingText->setText(text);
    engine::Log::info(std::string("Intro: ") + text);
}

// --- the start-up road ---

void SceneIntro::Awake() {
    platform().application().SetKeepScreenAwake(true);
    engine::Screen::setSleepTimeout(engine::Screen::NeverSleep);
    instance = this;
    KPlayerData::loadData();
    Init(SceneType::Intro);
    findObjects();
    if (!go_commManagerPrefab)
        go_commManagerPrefab = CommManagerTemplate();
    if (!introMusic)
        introMusic = GetComponent<engine::AudioSource>();
    if (txt_version)
        txt_version->setText(KPlayerData::buildVersion);
    // These three dialogs are built active and must be hidden once findObjects has found them.
    // Update counts the attack time down whenever go_dialogAttack is active, so leaving it shown
    // would start the countdown at once.
    if (go_dialogAttack)
        go_dialogAttack->SetActive(false);
    if (go_updatePanel)
        go_updatePanel->SetActive(false);
    if (go_needLoginDialog)
        go_needLoginDialog->SetActive(false);
    subscribeOnce(subscriptions_.newVersion, KComm::KEventNewVersion,
                  KComm::KNewVersionAvailable::bind<&IntroHandoff::NewVersionAvailable>(handoff));
    // On a reconnect these subscriptions wait for StartAfterContract, which makes them after it
    // has called CreateCommManager.
    if (!KPlayerData::isReconnect) {
        subscribeConnected();
        subscribeLoginFinished();
    }
    userLoginData.reset();
}

void SceneIntro::Start() {
    if (go_ProgressPanel)
        go_ProgressPanel->SetActive(false);
    // The flags are cleared before the routine starts, because StartAfterContract may raise
    // isLoginFinished for a test user and that must not be lost.
    handoff->canLoadScene = false;
    handoff->isLoginFinished = false;
    StartCoroutine(agreementRoutine());
}

// A stored value other than 0 means the terms still have to be accepted. The routine then ends,
// and start-up stands still until the accept button calls AcceptedAgreement; with 0 it goes
// straight on.
engine::Routine SceneIntro::agreementRoutine() {
    co_await engine::wait::seconds(1.0);
    KPlayerData::loadData();
    if (KPlayerData::getAgreementAccept() != 0) {
        if (go_Agreement)
            go_Agreement->SetActive(true);
        engine::Log::info("Intro: terms agreement shown");
        co_return;
    }
    StartAfterContract();
}

// The 0 is saved before start-up continues, so the next loadData finds the terms accepted and the
// panel is skipped.
void SceneIntro::AcceptedAgreement() {
    if (go_Agreement)
        go_Agreement->SetActive(false);
    engine::Log::info("Intro: terms accepted");
    KPlayerData::setAgreementAccept(0);
    KPlayerData::saveData();
    StartAfterContract();
}

// On a reconnect CreateCommManager is called in any case; otherwise a manager that is already
// there, such as the one from the connect scene, is kept.
void SceneIntro::StartAfterContract() {
    if (KPlayerData::isReconnect) {
        setStatus("Reconnecting...");
        if (background)
            background->SetActive(true);
        CreateCommManager(go_commManagerPrefab);
        subscribeConnected();
        subscribeLoginFinished();
        subscribeReconnectDone();
    } else {
        setStatus("Loading...");
        if (!KCommManager::instance.load()) {
            CreateCommManager(go_commManagerPrefab);
            subscribeReconnectDone();
        }
    }

    BESetting::Load();
    // The music starts only at a volume of exactly 100; at 50, for example, it is not started
    // here.
    if (BESetting::SoundVolume == 100 && introMusic)
        introMusic->Play();

    if (KPlayerData::isTestUser) {
        // Logged in by the connect scene: straight to the under-attack check.
        handoff->isLoginFinished = true;
    } else {
        StartCoroutine(signInRoutine());
    }
    startCountryLookup();
}

// Start-up does not wait for this answer. An error is only logged, and a code that fails the check
// leaves the stored country as it was. The callback holds nothing of the scene, so it may arrive
// after the scene is gone.
void SceneIntro::startCountryLookup() {
    platform().countryLookup().Start([](const engine::platform::CountryLookupResult& result) {
        if (result.networkError) {
            engine::Log::error("You must be connected to internet");
            return;
        }
        if (IsCountryCode(result.countryCode))
            KPlayerData::setCountryID(result.countryCode);
    });
}

// The logo gets its 3 seconds only if the background is not shown yet. A first start therefore
// waits 3 + 1 = 4 seconds before signing in, while a reconnect, which has already shown the
// background, waits 1.
engine::Routine SceneIntro::signInRoutine() {
    if (!background || !background->activeSelf()) {
        co_await engine::wait::seconds(3.0);
        if (background)
            background->SetActive(true);
    }
    if (go_ProgressPanel)
        go_ProgressPanel->SetActive(true);
    co_await engine::wait::seconds(1.0);
    engine::Log::info("localUser");
    setStatus("Logging in...");
    auto& services = platform().gameServices();
    services.Activate();
    if (services.IsAuthenticated()) {
        // The login has to be stored before connectRoutine starts; otherwise the connected handler
        // could find none and send the mail log-in instead.
        buildLogin(services.accountId(), services.displayName());
        StartCoroutine(connectRoutine());
        setStatus("Connecting...");
        co_return;
    }
    // The answer may come after this scene is gone, so the callback keeps a Ref and gives up when
    // it yields null.
    engine::Ref<SceneIntro> self = this;
    services.Authenticate([self](bool success) {
        SceneIntro* intro = self.get();
        if (!intro)
            return;
        if (!success) {
            intro->signInFailed();
            return;
        }
        auto& s = platform().gameServices();
        intro->buildLogin(s.accountId(), s.displayName());
        intro->StartCoroutine(intro->connectRoutine());
        intro->setStatus("Connecting...");
    });
}

// The name is limited to 16 characters, while the id gets its own size as the limit and so is not
// shortened. The login is kept twice: in userLoginData for the scene, and in the Handoff under the
// mutex for the receive thread.
void SceneIntro::buildLogin(const std::string& id, const std::string& name) {
    KLogin login;
    login.loginID = FirstCharacters(id, id.size());
    login.loginName = FirstCharacters(name, 16);
    login.appBuildVersion = KPlayerData::appVersion;
    userLoginData = login;
    {
        std::lock_guard lock(handoff->loginMutex);
        handoff->login = login;
    }
    engine::Log::info("==Google Play authenticate OK");
}

// This dialog is shared with connectFailed, so each of the two sets all three texts and the Google
// Play button and leaves nothing over from the other.
void SceneIntro::signInFailed() {
    engine::Log::info("==Google Play authenticate FAILED");
    if (go_needLoginDialog)
        go_needLoginDialog->SetActive(true);
    if (txt_needLoginGOOGLE)
        txt_needLoginGOOGLE->SetActive(true);
    if (txt_needLoginIOS)
        txt_needLoginIOS->SetActive(false);
    if (txt_needLoginConnection)
        txt_needLoginConnection->SetActive(false);
    if (go_GooglePlay)
        go_GooglePlay->SetActive(true);
    engine::Log::info("Intro: need-login dialog shown (sign-in failed)");
}

// Ending the wait first makes Update report a failure once and not every frame. The reason goes to
// the log only; the player sees the connection text. ButtonLogin is left as it is, so the start
// can be tried again.
void SceneIntro::connectFailed(const std::string& why) {
    waitingForServer_ = false;
    if (go_needLoginDialog)
        go_needLoginDialog->SetActive(true);
    if (txt_needLoginGOOGLE)
        txt_needLoginGOOGLE->SetActive(false);
    if (txt_needLoginIOS)
        txt_needLoginIOS->SetActive(false);
    if (txt_needLoginConnection)
        txt_needLoginConnection->SetActive(true);
    if (go_GooglePlay)
        go_GooglePlay->SetActive(false);
    engine::Log::warning(std::string("Intro: need-login dialog shown (") + why + ")");
}

engine::Routine SceneIntro::connectRoutine() {
    co_await engine::wait::seconds(1.0);
    // The wait and its flags are set up before any request goes out. Answers come on the receive
    // thread and may arrive before the request call returns; clearing the flags later could wipe
    // out a real answer.
    waitingForServer_ = true;
    serverWait_ = StartupSettings::current().serverAnswerTimeout;
    handoff->connected = false;
    handoff->connectFailed = false;
    handoff->sessionRefused = -1;
    auto manager = KCommManager::instance.load();
    bool sent = false;
    if (!manager) {
        CreateCommManager(go_commManagerPrefab);
        manager = KCommManager::instance.load();
        engine::Log::info("request: create session");
        // Without a manager sent stays false, which takes the failure road below.
        sent = manager && manager->initServer();
    } else if (manager->isServer()) {
        // The session still stands (a restart after the under-attack countdown): resume it,
        // then log in once the resume succeeded.
        subscribeReconnectDone();
        // Raised before the request, since ReconnectDone may run before reconnectToServer returns;
        // raised later, the log-in might never be sent.
        handoff->loginAfterResume = true;
        engine::Log::info("request: resume session");
        sent = manager->reconnectToServer();
    } else {
        engine::Log::info("request: create session");
        sent = manager->initServer();
    }
    // A request that could not be sent fails at once, without letting serverWait_ run out.
    if (!sent)
        connectFailed("could not connect to the server");
}

// Update counts down only while the dialog is active, so these 2 seconds are not taken off the
// attack time: with f_time 60, the restart comes about 62 seconds after the log-in answer.
engine::Routine SceneIntro::dialogRoutine() {
    co_await engine::wait::seconds(2.0);
    if (logo)
        logo->SetActive(false);
    if (background)
        background->SetActive(true);
    if (go_dialogAttack)
        go_dialogAttack->SetActive(true);
    engine::Log::info("Intro: under-attack dialog shown");
    if (d_Attack && d_Attack->txt_time)
        d_Attack->txt_time->setText(SecToString(static_cast<int>(f_timeToEnter)));
}

// The order of the steps matters. A new version stops everything after it, the countdown may leave
// early by reloading the scene, and the log-in answer comes before the town step so that a free
// road can begin loading in the same frame.
void SceneIntro::Update() {
    // a. A new version: only the update panel, start-up goes no further.
    if (handoff->b_isNewVersion) {
        waitingForServer_ = false;
        // b_isNewVersion is not cleared here, so this branch runs every frame; updateShown_ limits
        // the panel work and the log line to the first.
        if (!updateShown_) {
            updateShown_ = true;
            if (go_AppStoreUpdate)
                go_AppStoreUpdate->SetActive(false);
            if (go_GoogleUpdate)
                go_GoogleUpdate->SetActive(true);
            if (go_updatePanel)
                go_updatePanel->SetActive(true);
            engine::Log::info("Intro: update panel shown");
        }
        // Leaving here also keeps the town from loading, even if canLoadScene is already set.
        return;
    }

    if (waitingForServer_) {
        // The exchange puts -1 back, so a refusal is taken once. It is tested before connectFailed
        // because it carries a result to log: 3 gives "the server refused the session, result 3".
        if (const std::int32_t refused = handoff->sessionRefused.exchange(-1); refused >= 0) {
            // The server answered: say so, not that it did not.
            connectFailed("the server refused the session, result " + std::to_string(refused));
        } else if (handoff->connectFailed) {
            connectFailed("the session was refused");
        } else {
            // Unscaled time keeps the wait at its real length when the game's time scale changes.
            serverWait_ -= engine::Time::unscaledDeltaTime();
            if (serverWait_ < 0.0F)
                connectFailed(handoff->connected ? "no log-in answer"
                                                 : "no answer from the server");
        }
    }

    // b. The under-attack countdown.
    if (go_dialogAttack && go_dialogAttack->activeSelf()) {
        // The notice that set this flag also set canLoadScene, so the town step below takes over.
        if (handoff->isAttackFinished) {
            go_dialogAttack->SetActive(false);
            engine::Log::info("Intro: the attack has finished");
        } else {
            setStatus("Under attack...");
            // Reloading Intro at zero runs the log-in again, which brings a fresh answer on
            // whether the attack still lasts. The return keeps the steps below from asking for the
            // town in the same frame. The cast drops fractions, so 59.7 is shown as 59 seconds.
            f_timeToEnter -= engine::Time::deltaTime();
            if (f_timeToEnter < 0.0F) {
                engine::Log::info("Intro: the attack time ran out, starting again");
                engine::SceneManager::LoadScene("Intro");
                return;
            }
            if (d_Attack && d_Attack->txt_time)
                d_Attack->txt_time->setText(SecToString(static_cast<int>(f_timeToEnter)));
        }
    }

    // c. The log-in answer.
    if (handoff->isLoginFinished.exchange(false)) {
        // The answer has come, so the timeout must not open the need-login dialog any more.
        waitingForServer_ = false;
        engine::Log::info("FINISEHD!!!");
        setStatus("Done");
        // The shared pointer keeps the record readable after the manager has been reset below.
        // With no manager it stays null, which counts as no attack.
        std::shared_ptr<const KUnderAttack> underAttack;
        if (auto manager = KCommManager::instance.load()) {
            underAttack = manager->KGetUnderAttack();
            // Consumed here, so a stale record never starts the countdown again.
            manager->KResetUnderAttack();
        }
        if (!underAttack) {
            handoff->canLoadScene = true;
        } else {
            subscribeAttackFinished();
            // With a time of 0 or less no dialog is opened and nothing here releases the town; the
            // attack-finished notice just subscribed does that.
            if (underAttack->f_time > 0.0F) {
                handoff->canLoadScene = false;
                f_timeToEnter = underAttack->f_time;
                StartCoroutine(dialogRoutine());
            }
        }
    }

    // d. The town, 0.1 s after it may be loaded.
    if (handoff->canLoadScene) {
        // The frame times are added up until they reach 0.1: at 0.03 seconds a frame, four frames
        // bring fAge to 0.12 and the fifth loads the town.
        if (fAge < 0.1F) {
            fAge += engine::Time::deltaTime();
        } else {
            // Cleared before the load is requested, so later frames of this scene do not request
            // it again.
            handoff->canLoadScene = false;
            engine::Log::info("Intro: loading Town");
            LoadingManager::LoadScene(parent_go.get(), "Town");
        }
    }
}

// --- buttons ---

void SceneIntro::PrivacyPolicy() {
    openPage(StartupSettings::current().privacyPolicyUrl, "privacy policy");
}
void SceneIntro::TermsAndService() {
    openPage(StartupSettings::current().termsOfServiceUrl, "terms of service");
}
void SceneIntro::UpdateGooglePlay() {
    openPage(StartupSettings::current().googlePlayUrl, "store page");
}
void SceneIntro::UpdateAppstpre() {
    openPage(StartupSettings::current().appStoreUrl, "store page");
}
// Reloading the scene is the retry: it goes through Awake, the agreement check and the sign-in
// again.
void SceneIntro::LoginPressed() {
    engine::SceneManager::LoadScene("Intro");
}

// --- the scene ---

namespace {

engine::GameObject* uiObject(const char* name, engine::GameObject* parent) {
    return engine::GameObject::CreateWith<engine::RectTransform>(name, parent->transform());
}

// Returns the component so that the caller can keep it, as the attack dialog does with its time
// text.
engine::Text* uiText(const char* name, engine::GameObject* parent, const char* text) {
    auto* t = uiObject(name, parent)->AddComponent<engine::Text>();
    t->setText(text);
    return t;
}

// The handler is called on whichever SceneIntro is the instance at the time of the press; the
// buttons are built before the controller exists, and a press without one does nothing.
void uiButton(const char* name, engine::GameObject* parent, void (SceneIntro::*handler)()) {
    engine::GameObject* go = uiObject(name, parent);
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->onClick.AddListener([handler] {
        if (SceneIntro* intro = SceneIntro::instance.get())
            (intro->*handler)();
    });
}

}  // namespace

// The names and nesting used here are the paths findObjects searches for, so a change must be made
// in both places.
void BuildIntroScene() {
    using engine::GameObject;
    GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    uiText("Version", canvas, "");
    // Starts hidden; signInRoutine takes a hidden background as the sign to keep the logo up for 3
    // seconds first.
    uiObject("Background", canvas)->SetActive(false);
    uiObject("Logo", canvas);

    GameObject* agreement = uiObject("Agreement", canvas);
    uiText("Text", agreement, "Terms of service and privacy policy");
    uiButton("ButtonAccept", agreement, &SceneIntro::AcceptedAgreement);
    uiButton("ButtonPrivacy", agreement, &SceneIntro::PrivacyPolicy);
    uiButton("ButtonTerms", agreement, &SceneIntro::TermsAndService);
    agreement->SetActive(false);

    GameObject* progress = uiObject("ProgressPanel", canvas);
    uiText("LoggingText", progress, "");

    GameObject* attack = uiObject("DialogAttack", canvas);
    uiText("Title", attack, "Your town is under attack!");
    engine::Text* time = uiText("Time", attack, "");
    // The dialog carries its time text itself, and dialogRoutine and Update write the remaining
    // time through it.
    attack->AddComponent<DialogAttack>()->txt_time = time;

    GameObject* needLogin = uiObject("NeedLoginDialog", canvas);
    uiText("TextGoogle", needLogin, "Sign in with Google Play Games to play.");
    uiText("TextIOS", needLogin, "Sign in with Game Center to play.");
    uiText("TextConnection", needLogin, "The game server cannot be reached.");
    // Both buttons restart the intro, but the failure dialogs show or hide only this one;
    // ButtonLogin stays for either case.
    uiButton("ButtonGooglePlay", needLogin, &SceneIntro::LoginPressed);
    uiButton("ButtonLogin", needLogin, &SceneIntro::LoginPressed);

    GameObject* update = uiObject("UpdatePanel", canvas);
    uiText("Text", update, "A new version is available.");
    uiButton("ButtonGoogleUpdate", update, &SceneIntro::UpdateGooglePlay);
    uiButton("ButtonAppStoreUpdate", update, &SceneIntro::UpdateAppstpre);

    // The sound-asset holder stays for the whole run (the first one to wake is kept).
    GameObject::Create("GameAssets")->AddComponent<KGameAssets>()->soundAudioClips =
        KGameAssets::HeadlessClips();

    // The audio source sits on the controller's own object because Awake takes introMusic from
    // there with GetComponent.
    GameObject* controller = GameObject::Create("SceneIntro");
    controller->AddComponent<engine::AudioSource>();
    controller->AddComponent<SceneIntro>();
}
