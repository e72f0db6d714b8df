/*
 * Runs the log-in by mail. Awake finds the widgets and makes sure there is a connection manager; a
 * button press stores the account and starts a country lookup, whose answer raises a flag in the
 * shared Handoff. Update takes that flag and opens the session, the connected event sends the
 * log-in, and the finished log-in raises the second flag, on which Update loads Intro. Event
 * handlers and lookup answers touch no scene objects; that work is left to Update.
 */
#include "client/startup/connect_panel.h"

#include <string>

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/comm_manager_template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

using PanelHandoff = ConnectPanel::Handoff;

// Accepts null, because Awake leaves a field empty when its path or component is not found.
void clearPlaceholders(engine::InputField* field) {
    if (!field)
        return;
    for (engine::Transform* t : field->transform()->FindAllDeep("Placeholder"))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>())
            text->setText("");
}

}  // namespace

// Null tells loginToServer that there is no game-services login to send, which selects the mail
// log-in.
void PanelHandoff::serverConnected() {
    if (auto manager = KCommManager::instance.load()) {
        engine::Log::info("request: loginRequest (mail)");
        manager->loginToServer(nullptr);
    }
}

void PanelHandoff::loginFinished() {
    b_canLoadIntro = true;
}

void ConnectPanel::Awake() {
    instance = this;
    if (!go_commManagerPrefab)
        go_commManagerPrefab = CommManagerTemplate();
    if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) {
        engine::Transform* c = canvas->transform();
        auto field = [c](const char* path) -> engine::InputField* {
            engine::Transform* t = c->Find(path);
            return t ? t->gameObject()->GetComponent<engine::InputField>() : nullptr;
        };
        if (!if_Email)
            if_Email = field("Panel/InputEmail");
        if (!if_Password)
            if_Password = field("Panel/InputPassword");
        if (!txt_version)
            if (engine::Transform* t = c->Find("Version"))
                txt_version = t->gameObject()->GetComponent<engine::Text>();
    }
    // A manager kept from an earlier scene is used again. If none can be made here, Update tries
    // once more when a connect is requested.
    if (!KCommManager::instance.load())
        CreateCommManager(go_commManagerPrefab);
    if (KCommManager::instance.load()) {
        listen();
        engine::Log::info("COMM INSTANCE NOT NULL!!!");
    }
    if (txt_version)
        txt_version->setText(KPlayerData::buildVersion);
}

void ConnectPanel::listen() {
    // Clearing first lets this be called again after a new manager is made; a doubled subscription
    // would send the log-in twice.
    events_.clear();
    events_ += KComm::KEventConnected.subscribe(
        KComm::KConnected::bind<&PanelHandoff::serverConnected>(handoff));
    events_ += KComm::KEventLoginFinished.subscribe(
        KComm::KConnected::bind<&PanelHandoff::loginFinished>(handoff));
}

void ConnectPanel::OnDestroy() {
    events_.clear();
    // Another panel may have become the instance in the meantime, and its entry must stay.
    if (instance == this)
        instance.reset();
}

void ConnectPanel::Start() {
    for (engine::InputField* field : {if_Email.get(), if_Password.get()}) {
        if (!field)
            continue;
        engine::Ref<engine::InputField> ref = field;
        field->onValueChanged.AddListener(
            [ref](const std::string&) { clearPlaceholders(ref.get()); });
    }
    // A mail read from the stored settings, with no password: connect at once, unless no test
    // password is configured (that log-in would carry an empty password): then the player
    // presses connect.
    if (!KPlayerData::getMail().empty() && KPlayerData::getPassword().empty()) {
        if (StartupSettings::current().testPassword.empty()) {
            engine::Log::info("Connect: no test password configured, waiting for the player");
        } else if (auto manager = KCommManager::instance.load()) {
            // Awake has already run listen(), so the connected event of this session finds its
            // handler.
            manager->initServer();
        }
    }
}

void ConnectPanel::initConnection() {
    const std::string text = if_Email ? if_Email->text() : std::string();
    // The lookup answer holds the Handoff through this copy and not the panel, so it may arrive
    // after the panel is destroyed.
    auto handoffRef = handoff;
    auto& lookup = engine::platform::Platform::current().countryLookup();
    if (text != "gc") {
        KPlayerData::isTestUser = true;
        const StartupSettings& settings = StartupSettings::current();
        // Mail and password are stored before the lookup starts, so the account is complete by the
        // time Update opens the session.
        KPlayerData::setMail(text + "@" + settings.testMailDomain);
        KPlayerData::setPassword(settings.testPassword);
        engine::Log::info("Connect: test account log-in");
        lookup.Start([handoffRef](const engine::platform::CountryLookupResult& result) {
            // No flag is raised without a network, so the scene stays as it is until connect is
            // pressed again.
            if (result.networkError) {
                engine::Log::error("You must be connected to internet");
                return;
            }
            // A code that fails the check keeps the country stored before and does not hold up the
            // log-in.
            if (IsCountryCode(result.countryCode))
                KPlayerData::setCountryID(result.countryCode);
            handoffRef->b_canInitServer = true;
        });
    } else {
        // This road stores no account and leaves isTestUser alone; the intro signs in with the
        // game services when that is false.
        lookup.Start([handoffRef](const engine::platform::CountryLookupResult& result) {
            if (result.networkError) {
                engine::Log::error("You must be connected to internet");
                return;
            }
            if (IsCountryCode(result.countryCode))
                KPlayerData::setCountryID(result.countryCode);
            handoffRef->b_canLoadIntro = true;
        });
    }
}

void ConnectPanel::Update() {
    // The exchange reads and clears the flag in one step, so one lookup answer opens one session.
    if (handoff->b_canInitServer.exchange(false)) {
        auto manager = KCommManager::instance.load();
        if (!manager) {
            CreateCommManager(go_commManagerPrefab);
            manager = KCommManager::instance.load();
            if (manager)
                listen();
        }
        engine::Log::info("request: create session");
        // The flag is already used up, so a failed start is not repeated until the next press.
        if (manager && !manager->initServer())
            engine::Log::warning("Connect: the game server cannot be reached");
    }
    if (handoff->b_canLoadIntro.exchange(false)) {
        engine::Log::info("Connect: loading Intro");
        engine::SceneManager::LoadScene("Intro");
    }
}

void BuildConnectScene() {
    using engine::GameObject;
    using engine::RectTransform;
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject::CreateWith<RectTransform>("Version", canvas->transform())
        ->AddComponent<engine::Text>();
    GameObject* panel = GameObject::CreateWith<RectTransform>("Panel", canvas->transform());
    // Awake looks these up as "Panel/InputEmail" and "Panel/InputPassword", so a renamed object
    // would leave its field empty.
    for (const char* name : {"InputEmail", "InputPassword"}) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, panel->transform());
        GameObject::CreateWith<RectTransform>("Text", go->transform())
            ->AddComponent<engine::Text>();
        GameObject::CreateWith<RectTransform>("Placeholder", go->transform())
            ->AddComponent<engine::Text>()
            ->setText(std::string(name) == "InputEmail" ? "E-mail" : "Password");
        auto* field = go->AddComponent<engine::InputField>();
        if (std::string(name) == "InputPassword")
            field->contentType = engine::InputField::ContentType::Password;
    }
    GameObject* button = GameObject::CreateWith<RectTransform>("ButtonConnect", panel->transform());
    button->AddComponent<engine::Image>();
    // The panel is looked up at the time of the press, since it does not exist yet when the button
    // is built.
    button->AddComponent<engine::Button>()->onClick.AddListener([] {
        if (ConnectPanel* p = ConnectPanel::instance.get())
            p->initConnection();
    });
    GameObject::Create("ConnectPanel")->AddComponent<ConnectPanel>();
}
