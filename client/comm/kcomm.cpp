#include "client/comm/kcomm.h"

#include <exception>
#include <string>
#include <utility>

#include "client/hooks/client_hooks.h"
#include "client/scene/current_scene.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "net/requests/login_requests.h"

namespace {

std::mutex& defaultSettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

KCommSettings& defaultSettingsSlot() {
    static KCommSettings settings;
    return settings;
}

// The text the send event carries: the request's JSON with a log-in's password blanked.
std::string announcedText(const KorvelinGameComm::KMessage& request) {
    using KorvelinGameComm::KLoginRequest;
    if (const auto* login = dynamic_cast<const KLoginRequest*>(&request)) {
        KLoginRequest blanked;
        blanked.LoginRequest() = login->LoginRequest();
        if (!blanked.LoginRequest().Password().empty())
            blanked.LoginRequest().Password("");
        return blanked.ToString();
    }
    return request.ToString();
}

// Stops the dispatcher and closes the library's connection. A failure to close is written
// and goes no further: the connection is dropped either way. True when it closed cleanly.
bool closeServer(KorvelinGameComm::KGameCommServer& server, engine::Connection& dispatcher) {
    try {
        dispatcher.disconnect();
        server.CloseConnection();
        return true;
    } catch (const std::exception& error) {
        engine::Log::warning(std::string("closing the connection failed: ") + error.what());
    } catch (...) {
        engine::Log::warning("closing the connection failed: unknown error");
    }
    return false;
}

}  // namespace

void KComm::ClearAllEvents() {
#define KCOMM_CLEAR_EVENT(event, delegate) event.clear();
    KCOMM_EVENTS(KCOMM_CLEAR_EVENT)
#undef KCOMM_CLEAR_EVENT
}

void KComm::setDefaultSettings(KCommSettings settings) {
    std::lock_guard lock(defaultSettingsMutex());
    defaultSettingsSlot() = std::move(settings);
}

KCommSettings KComm::defaultSettings() {
    std::lock_guard lock(defaultSettingsMutex());
    return defaultSettingsSlot();
}

std::shared_ptr<KComm> KComm::Create() {
    return Create(defaultSettings());
}

std::shared_ptr<KComm> KComm::Create(KCommSettings settings) {
    return std::shared_ptr<KComm>(new KComm(std::move(settings)));
}

KComm::KComm(KCommSettings settings)
    : s_ip(settings.address), i_port(settings.port), settings_(std::move(settings)) {}

KComm::~KComm() {
    // A connection still open when its KComm goes away is closed, so its receive thread ends;
    // the events keep their subscribers (only closeConnection clears them).
    dropServer();
}

void KComm::dropServer() {
    std::shared_ptr<KorvelinGameComm::KGameCommServer> server;
    engine::Connection dispatcher;
    {
        std::lock_guard lock(serverMutex_);
        server = std::move(server_);
        dispatcher = std::move(dispatcher_);
    }
    if (server)
        closeServer(*server, dispatcher);
}

std::chrono::system_clock::time_point KComm::now() const {
    return settings_.now ? settings_.now() : engine::Time::utcNow();
}

std::uint64_t KComm::clientTimestamp() const {
    return ClientTimestamp(now(), settings_.zone);
}

std::int64_t KComm::unixSecondsNow() const {
    using namespace std::chrono;
    return duration_cast<seconds>(now().time_since_epoch()).count();
}

bool KComm::hasServer() const {
    std::lock_guard lock(serverMutex_);
    return server_ != nullptr;
}

bool KComm::initServer(bool isReconnect) {
    auto next =
        std::make_shared<KorvelinGameComm::KGameCommServer>(s_ip, i_port, settings_.options);
    std::weak_ptr<KComm> weak = weak_from_this();
    engine::Connection dispatcher =
        next->SubscribeMessageReceived([weak](const KorvelinGameComm::KMessagePtr& m) {
            if (auto comm = weak.lock())
                comm->KMessageRecieved(m);
        });
    std::shared_ptr<KorvelinGameComm::KGameCommServer> previous;
    engine::Connection previousDispatcher;
    {
        std::lock_guard lock(serverMutex_);
        previous = std::exchange(server_, next);
        previousDispatcher = std::exchange(dispatcher_, std::move(dispatcher));
    }
    if (previous) {
        // Never leave a live connection behind: close it through the library, keeping the
        // events' subscribers (the new connection's answers go to them).
        closeServer(*previous, previousDispatcher);
    }
    return isReconnect ? next->ReConnectToServer() : next->ConnectToServer();
}

void KComm::closeConnection() {
    ClearAllEvents();
    std::shared_ptr<KorvelinGameComm::KGameCommServer> server;
    engine::Connection dispatcher;
    {
        std::lock_guard lock(serverMutex_);
        server = std::move(server_);
        dispatcher = std::move(dispatcher_);
    }
    if (server && closeServer(*server, dispatcher))
        engine::Log::info("Server Closed");
    engine::Log::info("Server Nulled!!");
}

void KComm::sendMessageToServer(std::shared_ptr<const KorvelinGameComm::KMessage> request) {
    if (!request)
        return;
    std::shared_ptr<KorvelinGameComm::KGameCommServer> server;
    {
        std::lock_guard lock(serverMutex_);
        server = server_;
    }
    if (!server && !settings_.requestSink)
        return;
    // The watchdog waits for this request's answer from before the frame leaves, so no answer
    // can come first, whichever thread sends.
    ServerPanelPresence::dataSent();
    try {
        if (CurrentScene::IsSet() && ServerPanelPresence::present() &&
            KEventSendMakePanelAvailable.hasSubscribers())
            KEventSendMakePanelAvailable.raise(announcedText(*request));
        lastMessage_.set(request);
        if (settings_.requestSink)
            settings_.requestSink(request);
        else
            server->SendMessageToServer(*request);
    } catch (const std::exception& error) {
        engine::Log::warning(std::string("sendMessageToServer failed: ") + error.what());
        KEventReconnectFailed.raise();
    }
}

void KComm::RemoveServerPanel() {
    if (!ServerPanelPresence::present() || !CurrentScene::IsSet())
        return;
    if (!KEventRemoveServerLoading.raise(false))
        engine::Log::info("Event null!!");
}
