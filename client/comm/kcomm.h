#pragma once
// KComm: the game's side of the server conversation. Each game call becomes one request of the
// network library handed to the current KGameCommServer (kcomm_requests.cpp); every message the
// library delivers goes through KMessageRecieved (kcomm_dispatch.cpp), which updates KPlayerData
// and the cached replies and raises one of the static events below (kcomm_events.h).
//
// The game reaches it through KCommManager (kcomm_manager.h). A KComm is always held by a
// std::shared_ptr (Create): the library's receive thread holds it only weakly, so a KComm
// dropped on the main thread is never used after it is gone.
//
// Threads: requests may be made on any thread (the main thread for nearly all, the receive
// thread for the log-in after a session answer and for the army-list follow-up); the library
// numbers and writes frames under its own send lock. The dispatcher and every event handler run
// on the receive thread. The cached replies of this object are published whole (Published<T>).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "client/comm/client_timestamp.h"
#include "client/comm/kcomm_events.h"
#include "client/player/published.h"
#include "client/records/login_records.h"
#include "client/types/attack_records.h"
#include "net/kmessage.h"
#include "net/protocol/kgame_comm_server.h"

// Where and how KComm connects, the clock its log-in uses, and where its requests go. The
// defaults are the client's own; the executable and the tests set their own through
// KComm::setDefaultSettings.
struct KCommSettings {
    std::string address = "127.0.0.1";
    std::int32_t port = 8001;
    KorvelinGameComm::KGameCommServer::Options options{};
    // The current instant (UTC); empty means the engine's clock (engine::Time::utcNow). It is
    // read on the main and the receive threads; the executable passes its clock here.
    std::function<std::chrono::system_clock::time_point()> now;
    // Takes every request in place of the server connection (the game's tests record them);
    // the send event and lastMessage behave as for a sent request. Empty: the connection.
    std::function<void(std::shared_ptr<const KorvelinGameComm::KMessage>)> requestSink;
    // The device's time zone for ClientTimestamp.
    ClientTimeZone zone = ClientTimeZone::local();
};

class KComm : public KCommDelegates, public std::enable_shared_from_this<KComm> {
  public:
    enum eAttackerTypes : int {
        eAO_BUILDING = 0,
        eAO_ARMY = 1,
        eAO_SKILL = 2,
        eAO_ARMY_TRAINING = 3,
    };

    // The static events, one per kind of reply or notification (kcomm_events.h lists them).
    // Anyone subscribes (the returned connection ends the subscription); only KComm raises.
#define KCOMM_DECLARE_EVENT(event, delegate) static inline delegate event;
    KCOMM_EVENTS(KCOMM_DECLARE_EVENT)
#undef KCOMM_DECLARE_EVENT

    // Drops every subscription of every event above (not other static events).
    static void ClearAllEvents();

    // Settings new KComm objects take (any thread).
    static void setDefaultSettings(KCommSettings settings);
    static KCommSettings defaultSettings();

    static std::shared_ptr<KComm> Create();
    static std::shared_ptr<KComm> Create(KCommSettings settings);
    ~KComm();
    KComm(const KComm&) = delete;
    KComm& operator=(const KComm&) = delete;

    // --- connection ---
    // A new KGameCommServer for s_ip/i_port with the dispatcher attached, then a new session
    // (isReconnect false) or the resumption of the stored one. A live previous connection is
    // closed first through the library (the events keep their subscribers). True when the
    // connect and the session frame went out.
    bool initServer(bool isReconnect);
    // Clears every event, detaches the dispatcher, closes the connection ("Server Closed") and
    // drops the server object ("Server Nulled!!").
    void closeConnection();
    // Closes the connection and drops the server object, keeping the events' subscribers. Called
    // off the receive thread it returns once that thread has ended, handlers and all; the owner
    // calls it where it lets the KComm go, because the receive thread may hold the KComm for a
    // handler and then end it on its own thread, where nothing could wait for it.
    void dropServer();
    bool hasServer() const;
    // Tells the watchdog, when one is registered, that a request is going out (before the frame
    // is written, on the calling thread), raises KEventSendMakePanelAvailable (with a current
    // scene and a watchdog), remembers the request as lastMessage and sends it; a failed send
    // raises KEventReconnectFailed. Without a server object nothing happens, unless the
    // settings' requestSink takes the request.
    void sendMessageToServer(std::shared_ptr<const KorvelinGameComm::KMessage> request);

    // --- requests (kcomm_requests.cpp) ---
    void getKorvelinDatabaseRequest(int currentVersion);
    void getKorvelinUserMap();
    void getKorvelinBuildingByID(int id);
    void getShopCategories();
    void getBuildingInfoByID(const std::string& uniqueID);
    void startConstruction(int id, const std::string& uniqueID, bool withGem, int tileX, int tileZ,
                           int type, const std::string& echo);
    void abortConstruction(const std::string& uniqueID, int type);
    void speedUpConstruction(const std::string& uniqueID, int type);
    void getSUGemCount(const std::string& uniqueID, int type);
    void productsHaverst(const std::string& uniqueID);
    void changePosition(const std::string& uniqueID, int tileX, int tileZ);
    void getListOfAttackerObjects(int type);
    void getDefaultAttackerInfoRequest(const std::string& uniqueID, int type);
    void getUpgradeAttackerInfoRequest(const std::string& uniqueID, int type);
    void GetCurrentArmiesRequest(const std::string& shipUniqueID);
    void getListOfArmiesRequest(const std::string& shipUniqueID);
    void startTraining(int id, const std::string& shipUniqueID, bool withGem);
    void findOpponentRequest(bool withGem);
    void getOpponentMapRequest(int id, bool isView);
    void getArmy();
    void StartAttack();
    void reportAttackStateRequest(const KAttackReport& report);
    void getUnitCountInShips();
    void quitAttack();
    void setName(const std::string& name, bool keep);
    void getTutorialObject(bool saveState);
    void getRankedUsers();
    void getQuest();
    void setGender(int gender);
    void ClaimQuestRewards(std::int64_t mainQuestId, std::int64_t sideQuestId);
    // Account log-in with login, or the mail log-in from KPlayerData without one.
    void loginToServer(const KLogin* login);
    void sendTestMessage(const std::string&) {}

    // ClientTimestamp of a log-in sent now (see client_timestamp.h).
    std::uint64_t clientTimestamp() const;
    // The current unix time in whole seconds (the fraction cut off), by the settings' clock.
    std::int64_t unixSecondsNow() const;

    // --- receiving (kcomm_dispatch.cpp) ---
    // The dispatcher: called once per delivered message, on the receive thread.
    void KMessageRecieved(const KorvelinGameComm::KMessagePtr& message);
    // Returns the watchdog to online: raises KEventRemoveServerLoading(false) when a watchdog
    // and a current scene exist.
    static void RemoveServerPanel();

    // --- what the dispatcher keeps ---
    // The request handed to the library last; null once an answer (a response) arrived after it.
    std::shared_ptr<const KorvelinGameComm::KMessage> lastMessage() const {
        return lastMessage_.get();
    }
    void resetLastMessage() {
        lastMessage_.reset();
    }
    // The attack on the player's base at log-in (result 1); null until then.
    Published<KUnderAttack> underAttack;
    // The army of the current attack, replaced by every get-army answer; null until then.
    Published<KAttackUnits> attackUnits;

    const std::string s_ip;
    const std::int32_t i_port;

  private:
    // The handlers of the received messages and their table (kcomm_dispatch.cpp).
    struct Dispatcher;

    explicit KComm(KCommSettings settings);

    std::chrono::system_clock::time_point now() const;
    void dispatch(const KorvelinGameComm::KMessagePtr& message);

    const KCommSettings settings_;
    mutable std::mutex serverMutex_;
    std::shared_ptr<KorvelinGameComm::KGameCommServer> server_;
    // The dispatcher's subscription of server_'s message event.
    engine::Connection dispatcher_;
    Published<KorvelinGameComm::KMessage> lastMessage_;
};
