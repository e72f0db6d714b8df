#pragma once
// KCommManager: the one connection-manager component, through which every scene, building and
// dialog starts a server operation. The first instance to wake stores itself in
// KCommManager::instance, survives scene loads and owns one KComm; a later instance stays
// inert (owns no KComm, does nothing). closeConnection destroys it, so the next user creates a
// new one.
//
//   auto* go = engine::GameObject::Create("KCommManager");
//   go->AddComponent<KCommManager>();                // Awake: instance, KComm
//   if (auto manager = KCommManager::instance.load())
//       manager->initServer();
//
// Threads: instance is written on the main thread and read on any; what it hands out keeps the
// manager alive while it is held (kcomm_manager_instance.h), so the receive thread may use the
// manager while the main thread destroys it. The operations may be called on any thread as
// KComm's (kcomm.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager_instance.h"
#include "engine/core/component.h"

// What the server client reads of a building to start a construction or to move it (the
// game's Building fills it).
struct KBuildingPlacement {
    // Kind of building (28 is the airship).
    int typeId = 0;
    // The server's id; empty for a building not yet placed on the server.
    std::string uniqueId;
    // World point of the footprint's centre (BEGround::TilePosToWorldPos of the building).
    glm::vec3 worldCentre{0.0F};
    // Footprint in tiles (square; x is used).
    glm::vec2 tileSize{1.0F};
    // Name of the building's parent object in the scene ("s1".."s8" for an airship's slot).
    std::string parentName;
};

// The tile position the server stores for a building: the footprint's corner in whole tiles
// (world.x - half, world.z + half with half = whole tiles of size.x times 0.5, truncated
// toward zero).
std::array<int, 2> ServerTilePosition(glm::vec3 worldCentre, glm::vec2 tileSize);

class KCommManager : public engine::Component {
  public:
    // The manager in use; empty at start and after closeConnection.
    static inline KCommManagerInstance instance;
    // Hand-over flags the town sets from its user-map and shop handlers.
    static inline std::atomic<bool> b_dataReady{false};
    static inline std::atomic<bool> b_shopReady{false};

    void Awake() override;
    void OnDestroy() override;

    // --- lifetime and connection ---
    // A new session; true when the connect and the create-session frame went out.
    bool initServer();
    // Resumes the stored session on a new connection.
    bool reconnectToServer();
    bool isServer() const;
    // Without a server object nothing at all; otherwise KComm::closeConnection, drops the
    // KComm, clears instance and destroys its own object (at the end of the frame).
    void closeConnection();
    void loginToServer(const KLogin* login);
    std::string getIP() const;
    void resetLastMessage();
    // The request handed to the library last, null once a message arrived after it.
    std::shared_ptr<const KorvelinGameComm::KMessage> getLastMessage() const;
    // Sends a request again as it is (the watchdog repeats an unanswered read after a resume).
    void resendMessage(std::shared_ptr<const KorvelinGameComm::KMessage> request);

    std::shared_ptr<const KUnderAttack> KGetUnderAttack() const;
    // Forgets the under-attack record once the start-up has shown it.
    void KResetUnderAttack();
    std::shared_ptr<const KAttackUnits> KGetAttackUnits() const;
    void KSetAttackUnits(std::shared_ptr<const KAttackUnits> units);
    int getQuestNotificationCount() const;
    void resetQuestNotificationCount();

    // The KComm this manager owns; null for an inert one.
    std::shared_ptr<KComm> Comm() const {
        std::lock_guard lock(commMutex_);
        return comm;
    }

    // --- requests ---
    void getKorvelinDatabaseRequest(int currentVersion);
    void getKorvelinUserMap();
    void getKorvelinBuildingByID(int id);
    void getShopCategoies();
    void getBuildingInfoByID(const std::string& _id);
    void startConstruction(int id, const std::string& uniqueID, bool withGem,
                           std::array<int, 2> tilePos, int etype, const std::string& echo);
    void startConstructionWithBuilding(const KBuildingPlacement& building, bool withGem,
                                       bool isUpgrade, int etype, const std::string& unitUniqID);
    void abortConstruction(const std::string& uniqueID, int type);
    void speedUpConstruction(const std::string& uniqueID, int type);
    void getSUGemCount(const std::string& uniqueID, int type);
    void harvestProducts(const std::string& uniqueID);
    void changePosition(const KBuildingPlacement& building);
    void getListOfAttackerObjects(int type);
    void getDefaultAttackerInfoRequest(const std::string& uniqueID, int type);
    void getUpgradeAttackerInfoRequest(const std::string& uniqueID, int type);
    void getCurrentArmiesRequest(const std::string& shipUniqueID);
    void getListOfArmiesRequest(const std::string& shipUniqueID);
    void startTraining(int id, const std::string& shipUniqueID, bool withGem);
    void findOpponent(bool withGem);
    void getOpponentMap(int id, bool isView);
    void getArmy();
    void startAttack();
    void reportAttackState(const KAttackReport& report);
    void getUnitCountInShips();
    void quitAttack();
    void setName(const std::string& name, bool keep);
    // Sent only while KPlayerData::b_needTutorial is set.
    void getTutorialObject(bool saveState);
    void getRankedUsers();
    void getQuests();
    void setGenderForDragon(int gender);
    // The ids of the main quest and of its side quest whose reward is claimed.
    void ClaimQuestRewards(const kcomm_types::MainQuest& _main,
                           const kcomm_types::SideQuest& _side);

  private:
    mutable std::mutex commMutex_;
    std::shared_ptr<KComm> comm;
};
