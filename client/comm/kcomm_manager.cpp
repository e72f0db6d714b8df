/*
 * Forwards the game's requests to the one KComm that this manager creates and owns. Awake
 * publishes the manager as the shared instance and only then creates the KComm, so a second
 * manager stays without one. The request methods fetch the current KComm through Comm() and do
 * nothing when there is none. Building placements are first turned from world coordinates into the
 * integer tile pair the server takes. The connection ends either through closeConnection, which
 * also destroys the game object, or through OnDestroy; both empty comm under commMutex_ and
 * withdraw the instance.
 */
#include "client/comm/kcomm_manager.h"

#include <cmath>

#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/log.h"

// Moves from the centre of a building to one corner: half a width down in x and half a width up in
// z. A centre of x 10, z 20 with a tile size of 3 gives a half of 1.5, so 8.5 and 21.5, returned
// as {8, 21}. Height is ignored.
std::array<int, 2> ServerTilePosition(glm::vec3 worldCentre, glm::vec2 tileSize) {
    // The width is cut to a whole number before halving, so 3.9 still gives 1.5. Only tileSize.x
    // is read and it serves both axes.
    const float half = std::trunc(tileSize.x) * 0.5F;
    // The casts cut toward zero rather than down: -0.5 becomes 0 and -1.5 becomes -1.
    return {static_cast<int>(worldCentre.x - half), static_cast<int>(worldCentre.z + half)};
}

namespace {

constexpr int kAirshipId = 28;

// 1..8 for a parent named "s1".."s8", 0 for any other name.
int airshipSlot(const std::string& parentName) {
    // The length test comes first, so both characters exist when they are read, and a name such as
    // "s12" is turned down instead of being taken for slot 1.
    if (parentName.size() == 2 && parentName[0] == 's' && parentName[1] >= '1' &&
        parentName[1] <= '8')
        return parentName[1] - '0';
    return 0;
}

}  // namespace

void KCommManager::Awake() {
    engine::Log::info("KComManager - AWAKE");
    if (!instance.publish(this))
        return;  // a manager is in use: this one stays inert
    // Reached only by the published manager, whose object, and with it the connection, has to
    // outlive a scene change.
    engine::Object::DontDestroyOnLoad(gameObject());
    std::lock_guard lock(commMutex_);
    comm = KComm::Create();
}

void KCommManager::OnDestroy() {
    // Withdrawn before the wait below, so that the wait concerns users who already hold the
    // instance and not new ones.
    instance.withdraw(this);
    // A request another thread is making through this manager finishes first: the object's
    // memory goes after this call.
    instance.waitForRelease(this);
    // The connection still open is closed here, and its receive thread has ended when this
    // returns (the events stay subscribed). Only dropping the KComm would not do: a handler on
    // the receive thread may hold it, and the KComm would then close the connection on that
    // thread, which nothing waits for, after the manager (or the whole client) is gone.
    std::shared_ptr<KComm> dropped;
    {
        // The lock covers only the move. dropServer waits for the receive thread to end, and a
        // handler on that thread that needs commMutex_ would never finish if it were still held
        // here.
        std::lock_guard lock(commMutex_);
        dropped = std::move(comm);
    }
    // Empty when this manager was never published or when closeConnection has already reset comm.
    if (dropped)
        dropped->dropServer();
}

bool KCommManager::initServer() {
    // Fetched once into a local, so the test and the call use the same KComm even if comm is reset
    // in between.
    auto c = Comm();
    return c && c->initServer(false);
}

// Differs from initServer only in the flag passed on; false also means that there is no KComm to
// reconnect with.
bool KCommManager::reconnectToServer() {
    auto c = Comm();
    return c && c->initServer(true);
}

bool KCommManager::isServer() const {
    auto c = Comm();
    return c && c->hasServer();
}

// Final for this manager: the KComm is dropped and the object destroyed, so connecting again takes
// a new manager. Without an open server it returns early and leaves the manager in place.
void KCommManager::closeConnection() {
    auto c = Comm();
    if (!c || !c->hasServer())
        return;
    c->closeConnection();
    {
        std::lock_guard lock(commMutex_);
        comm.reset();
    }
    instance.withdraw(this);
    engine::Object::Destroy(gameObject());
}

void KCommManager::loginToServer(const KLogin* login) {
    if (auto c = Comm())
        c->loginToServer(login);
}

// Without a KComm the address comes from the default settings, so the caller still gets one to
// show or use.
std::string KCommManager::getIP() const {
    auto c = Comm();
    return c ? c->s_ip : KComm::defaultSettings().address;
}

void KCommManager::resetLastMessage() {
    if (auto c = Comm())
        c->resetLastMessage();
}

std::shared_ptr<const KorvelinGameComm::KMessage> KCommManager::getLastMessage() const {
    auto c = Comm();
    return c ? c->lastMessage() : nullptr;
}

// Takes the same pointer type that getLastMessage returns. That one returns null without a KComm,
// so check it before passing it on.
void KCommManager::resendMessage(std::shared_ptr<const KorvelinGameComm::KMessage> request) {
    if (auto c = Comm())
        c->sendMessageToServer(std::move(request));
}

std::shared_ptr<const KUnderAttack> KCommManager::KGetUnderAttack() const {
    auto c = Comm();
    return c ? c->underAttack.get() : nullptr;
}

void KCommManager::KResetUnderAttack() {
    if (auto c = Comm())
        c->underAttack.reset();
}

std::shared_ptr<const KAttackUnits> KCommManager::KGetAttackUnits() const {
    auto c = Comm();
    return c ? c->attackUnits.get() : nullptr;
}

void KCommManager::KSetAttackUnits(std::shared_ptr<const KAttackUnits> units) {
    if (auto c = Comm())
        c->attackUnits.set(std::move(units));
}

// The count lives in KPlayerData and not in the KComm, so reading and resetting it works without a
// connection too.
int KCommManager::getQuestNotificationCount() const {
    return KPlayerData::i_questFinishedCount.load();
}

void KCommManager::resetQuestNotificationCount() {
    KPlayerData::i_questFinishedCount.store(0);
}

// As with the requests below, nothing is returned here: replies come as KComm events on the
// receive thread, so subscribe before asking.
void KCommManager::getKorvelinDatabaseRequest(int currentVersion) {
    if (auto c = Comm())
        c->getKorvelinDatabaseRequest(currentVersion);
}

void KCommManager::getKorvelinUserMap() {
    if (auto c = Comm())
        c->getKorvelinUserMap();
}

void KCommManager::getKorvelinBuildingByID(int id) {
    if (auto c = Comm())
        c->getKorvelinBuildingByID(id);
}

void KCommManager::getShopCategoies() {
    if (auto c = Comm())
        c->getShopCategories();
}

void KCommManager::getBuildingInfoByID(const std::string& _id) {
    if (auto c = Comm())
        c->getBuildingInfoByID(_id);
}

void KCommManager::startConstruction(int id, const std::string& uniqueID, bool withGem,
                                     std::array<int, 2> tilePos, int etype,
                                     const std::string& echo) {
    if (auto c = Comm())
        c->startConstruction(id, uniqueID, withGem, tilePos[0], tilePos[1], etype, echo);
}

void KCommManager::startConstructionWithBuilding(const KBuildingPlacement& building, bool withGem,
                                                 bool isUpgrade, int etype,
                                                 const std::string& unitUniqID) {
    // This branch ignores isUpgrade and the placement: id 0 and tile {0, 0} are sent, and
    // unitUniqID names what is upgraded.
    if (etype == KComm::eAO_ARMY || etype == KComm::eAO_SKILL) {
        // The upgrade of a unit or skill kind in its building: the answer echoes the building.
        startConstruction(0, unitUniqID, withGem, {0, 0}, etype, building.uniqueId);
        return;
    }
    if (etype != KComm::eAO_BUILDING)
        return;
    // An airship is placed by the slot its parent names, not by its coordinates: under "s3" it
    // sends {3, -1000}, under a parent with any other name {0, -1000}.
    const std::array<int, 2> tilePos =
        building.typeId == kAirshipId ? std::array<int, 2>{airshipSlot(building.parentName), -1000}
                                      : ServerTilePosition(building.worldCentre, building.tileSize);
    // An upgrade names the existing building by its unique id with type id 0; a new building has
    // no unique id yet, so it sends its type id and an empty string.
    if (isUpgrade)
        startConstruction(0, building.uniqueId, withGem, tilePos, KComm::eAO_BUILDING, "");
    else
        startConstruction(building.typeId, "", withGem, tilePos, KComm::eAO_BUILDING, "");
}

void KCommManager::abortConstruction(const std::string& uniqueID, int type) {
    if (auto c = Comm())
        c->abortConstruction(uniqueID, type);
}

void KCommManager::speedUpConstruction(const std::string& uniqueID, int type) {
    if (auto c = Comm())
        c->speedUpConstruction(uniqueID, type);
}

void KCommManager::getSUGemCount(const std::string& uniqueID, int type) {
    if (auto c = Comm())
        c->getSUGemCount(uniqueID, type);
}

void KCommManager::harvestProducts(const std::string& uniqueID) {
    if (auto c = Comm())
        c->productsHaverst(uniqueID);
}

void KCommManager::changePosition(const KBuildingPlacement& building) {
    auto c = Comm();
    if (!c)
        return;
    // The same conversion as for a new building, so building and moving to one centre give the
    // same tile.
    const auto tilePos = ServerTilePosition(building.worldCentre, building.tileSize);
    c->changePosition(building.uniqueId, tilePos[0], tilePos[1]);
}

void KCommManager::getListOfAttackerObjects(int type) {
    if (auto c = Comm())
        c->getListOfAttackerObjects(type);
}

void KCommManager::getDefaultAttackerInfoRequest(const std::string& uniqueID, int type) {
    if (auto c = Comm())
        c->getDefaultAttackerInfoRequest(uniqueID, type);
}

void KCommManager::getUpgradeAttackerInfoRequest(const std::string& uniqueID, int type) {
    if (auto c = Comm())
        c->getUpgradeAttackerInfoRequest(uniqueID, type);
}

void KCommManager::getCurrentArmiesRequest(const std::string& shipUniqueID) {
    if (auto c = Comm())
        c->GetCurrentArmiesRequest(shipUniqueID);
}

void KCommManager::getListOfArmiesRequest(const std::string& shipUniqueID) {
    if (auto c = Comm())
        c->getListOfArmiesRequest(shipUniqueID);
}

void KCommManager::startTraining(int id, const std::string& shipUniqueID, bool withGem) {
    if (auto c = Comm())
        c->startTraining(id, shipUniqueID, withGem);
}

// A skipped request gives no sign to the caller, so ask isServer first where the game would wait
// for an answer.
void KCommManager::findOpponent(bool withGem) {
    if (auto c = Comm())
        c->findOpponentRequest(withGem);
}

void KCommManager::getOpponentMap(int id, bool isView) {
    if (auto c = Comm())
        c->getOpponentMapRequest(id, isView);
}

void KCommManager::getArmy() {
    if (auto c = Comm())
        c->getArmy();
}

void KCommManager::startAttack() {
    if (auto c = Comm())
        c->StartAttack();
}

void KCommManager::reportAttackState(const KAttackReport& report) {
    if (auto c = Comm())
        c->reportAttackStateRequest(report);
}

void KCommManager::getUnitCountInShips() {
    if (auto c = Comm())
        c->getUnitCountInShips();
}

void KCommManager::quitAttack() {
    if (auto c = Comm())
        c->quitAttack();
}

void KCommManager::setName(const std::string& name, bool keep) {
    if (auto c = Comm())
        c->setName(name, keep);
}

void KCommManager::getTutorialObject(bool saveState) {
    if (auto c = Comm())
        c->getTutorialObject(saveState);
}

void KCommManager::getRankedUsers() {
    if (auto c = Comm())
        c->getRankedUsers();
}

void KCommManager::getQuests() {
    if (auto c = Comm())
        c->getQuest();
}

void KCommManager::setGenderForDragon(int gender) {
    if (auto c = Comm())
        c->setGender(gender);
}

// Only the two ids are sent on, so the quest records need to live no longer than this call.
void KCommManager::ClaimQuestRewards(const kcomm_types::MainQuest& _main,
                                     const kcomm_types::SideQuest& _side) {
    if (auto c = Comm())
        c->ClaimQuestRewards(_main.MainQuestId, _side.SideQuestId);
}
