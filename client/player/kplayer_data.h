#pragma once
// KPlayerData: the process-wide state of the player, and the few values kept on the phone
// between runs.
//
// Every field is static and lives for the process; scenes, dialogs and the server client read
// and write the public fields directly. Threads (see published.h for the rule): the reply
// dispatcher and the resource counters write on the network receive thread, scenes and
// dialogs read on the main thread, so
// - scalar fields are std::atomic (plain assignment and reading work as usual),
// - text fields are Guarded<std::string> (set()/get(), or assignment and conversion),
// - cached replies and records are Published<T> (set() a complete record, get() one),
// - values written together are one PublishedRecord<T> (the resources).
// The stored settings (loadData, saveData, deleteUser) belong to the main thread.
//
// The password is stored only in a protected form (see password_protection.h); it is never
// written to a log.
#include <atomic>
#include <string>
#include <vector>

#include "client/player/player_resources.h"
#include "client/player/published.h"
#include "client/records/kopponent.h"
#include "net/messages/battle/attacker_info_messages.h"
#include "net/messages/battle/ship_army_messages.h"
#include "net/messages/town/building_info_response.h"
#include "net/messages/town/user_map_response.h"

namespace engine {
class SettingsStore;
}

class KPlayerData {
  public:
    using UserMapBuilding = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Building;
    using BuildingDefault = KorvelinGameComm::protocol::messages::generic::getdatabase::
        KGetBuildingInfoByIdResponseJsonTypes::Default;
    using BuildingUpgrade = KorvelinGameComm::protocol::messages::generic::getdatabase::
        KGetBuildingInfoByIdResponseJsonTypes::Upgrade;
    using AttackerObject = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetListOfAttackerObjectsResponseJsonTypes::AttackerObject;
    using AttackerDefault = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetDefaultAttackerInfoResponseJsonTypes::AttackerDefault;
    using AttackerUpgrade = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetUpgradeAttackerInfoResponseJsonTypes::AttackerUpgrade;
    using ShipArmyObject = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetCurrentArmiesResponseJsonTypes::ArmyObject;
    using ListArmyObject = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetListOfArmiesResponsetJsonTypes::ArmyObject;

    // Stored-settings keys.
    static constexpr const char* kKeyIsGuest = "ISGUEST";
    static constexpr const char* kKeyMail = "KMail";
    static constexpr const char* kKeyPassword = "KPass";
    static constexpr const char* kKeyAgreement = "AgreementAccept";

    // --- identity, versions and the agreement ---
    // Build label shown by the start-up and connect screens.
    static inline const std::string buildVersion = "v0.9";
    // Build number sent as the application build version by the mail log-in.
    static inline std::atomic<int> appVersion{90};
    // The player's nickname (log-in reply, nickname dialogs).
    static inline Guarded<std::string> s_NickName;

    // --- experience and resources ---
    // Written together by the resource counters, so published as one record: set() a whole
    // record, or update() a changed copy. get() is never null; it starts as the start values.
    static inline PublishedRecord<KPlayerResources> resources;
    // The town hall may be upgraded: set with a level-up, read and cleared by the town hall.
    static inline std::atomic<bool> b_canUpgradeCapitolium{false};

    // --- the player's base and the cached replies ---
    // The buildings of the user-map reply; the town creates one per fixed step and then
    // publishes an empty list. Null until the first reply.
    static inline Published<std::vector<UserMapBuilding>> fu_buildings;
    static inline std::atomic<bool> b_isInLoad{false};
    // Unique id of the building the building-info reply describes.
    static inline Guarded<std::string> s_SelectedBuildingID;
    static inline Published<BuildingDefault> fb_default;
    static inline Published<BuildingUpgrade> fb_upgrade;
    // Resource type (PayType) the building produces and its production value.
    static inline std::atomic<int> i_uidialoginfoProduction{0};
    static inline std::atomic<int> i_uidialoginfoProductionValue{0};
    static inline Published<std::vector<AttackerObject>> fa_objects;
    static inline Published<AttackerDefault> fa_default;
    static inline Published<AttackerUpgrade> fa_upgrade;
    static inline Published<ShipArmyObject> fa_shipObject;
    static inline Published<std::vector<ListArmyObject>> l_faArmyList;
    static inline std::atomic<int> i_CurrentlySelectedCount{0};
    static inline std::atomic<int> i_CurrentlySelectedCountMax{0};

    // --- flow, tutorial and scene hand-over flags ---
    static inline std::atomic<bool> b_needTutorial{false};
    static inline std::atomic<int> i_currentTutorialState{0};
    static inline std::atomic<bool> b_canTapTutorial{true};
    static inline std::atomic<bool> b_isAppStart{true};
    // The dragon rider's gender chosen in this process: -1 none, 0 male, 1 female.
    static inline std::atomic<int> currentDragon{-1};
    static inline std::atomic<bool> isNotch{false};
    static inline std::atomic<bool> isTestUser{false};
    static inline std::atomic<bool> isReconnect{false};
    // User id whose base the view scene shows.
    static inline std::atomic<int> viewID{0};
    // Opponent of the current attack or view; null until the first find-opponent answer.
    static inline Published<KOpponent> currentOpponent;
    // Side quests completed since the quest badge was last reset. Kept here, not in the
    // server client, so the count survives a reconnect (which replaces the server client).
    static inline std::atomic<int> i_questFinishedCount{0};

    // --- stored settings (main thread) ---
    // First run (no "ISGUEST" yet): stores "ISGUEST" 0 and returns false, reading nothing.
    // Otherwise reads the mail, the password (from its protected form; a value that cannot be
    // turned back reads as empty) and the agreement flag, and returns true.
    static bool loadData();
    // Stores the agreement flag and writes the store to the phone (one transaction).
    static void saveData();
    // Log-out: resetData, then deletes every stored key and writes the store to the phone.
    static void deleteUser();
    // Empties fu_buildings (an empty list, not null).
    static void resetData();

    // The same operations on a given store (tests and tools).
    static bool loadData(engine::SettingsStore& store);
    static void saveData(engine::SettingsStore& store);
    static void deleteUser(engine::SettingsStore& store);

    // --- accessors of the private fields ---
    static std::string getNick() { return s_NickName.get(); }
    static void setNick(std::string nick) { s_NickName.set(std::move(nick)); }
    static std::string getMail() { return s_Mail.get(); }
    static void setMail(std::string mail) { s_Mail.set(std::move(mail)); }
    static std::string getPassword() { return s_Password.get(); }
    static void setPassword(std::string password) { s_Password.set(std::move(password)); }
    static std::string getCountryID() { return s_CountryID.get(); }
    static void setCountryID(std::string country) { s_CountryID.set(std::move(country)); }
    static int getDBVersion() { return s_CurrentDBV.load(); }
    static void setDBVersion(int version) { s_CurrentDBV.store(version); }
    static int getAgreementAccept() { return i_AgreementAccepted.load(); }
    static void setAgreementAccept(int value) { i_AgreementAccepted.store(value); }

    // Puts every field back to its start value (tests; a process starts with them).
    static void resetForTests();

  private:
    static inline Guarded<std::string> s_Mail;
    static inline Guarded<std::string> s_Password;
    // Two-letter country code sent with every log-in.
    static inline Guarded<std::string> s_CountryID;
    static inline std::atomic<int> s_CurrentDBV{0};
    // 1 while the terms agreement still has to be shown, 0 once accepted.
    static inline std::atomic<int> i_AgreementAccepted{1};
};
