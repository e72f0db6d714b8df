#pragma once
// The delegate types and the list of the static events of KComm (kcomm.h declares the events).
//
// Each delegate type is the event type of its handlers: `KComm::KConnected` is a KCommEvent<>.
// Everyone may subscribe; only KComm raises (and clears) its events. Subscribing returns an
// engine::Connection that a component keeps in its engine::Connections bag; the subscription
// ends when the bag is cleared or destroyed:
//
//   auto handoff = std::make_shared<MyHandoff>();   // owned by the component
//   connections_ += KComm::KEventUserDataArrived.subscribe(
//       KComm::KUserMapDataArrived::bind<&MyHandoff::onUser>(handoff));
//   ...
//   connections_.clear();                           // OnDestroy (or the bag's destructor)
//
// KComm::closeConnection clears every event; the Connections made before it are no-ops then,
// so a component subscribes again after a reconnect and holds exactly one subscription.
//
// Records and lists travel as std::shared_ptr<const T> that are never null (a missing record or
// list arrives empty); a handler may keep them, they do not change once raised. Events are
// raised on the thread that causes them: the network library's receive thread for every reply,
// the sending thread for KEventSendMakePanelAvailable and a failed send's KEventReconnectFailed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/records/battle_records.h"
#include "client/records/ranking_quest_records.h"
#include "client/records/user.h"
#include "client/types/attack_records.h"
#include "client/types/command_type.h"
#include "client/types/tutorial_object.h"
#include "engine/core/signal.h"
#include "net/messages/battle/ship_army_messages.h"
#include "net/messages/shared_records.h"
#include "net/messages/town/construction_responses.h"
#include "net/messages/town/database_responses.h"
#include "net/messages/town/quest_responses.h"
#include "net/messages/town/shop_response.h"
#include "net/messages/town/town_notifications.h"

namespace kcomm_types {
namespace generic = KorvelinGameComm::protocol::messages::generic;
using Material = generic::getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material;
using DatabaseBuilding = generic::getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Building;
using ShopCategory = generic::getshop::KGetShopResponseJsonTypes::Category;
using UpgradeAvailable =
    generic::notification::KConstructionFinishedNotifyJsonTypes::UpgradeAvailable;
using HarvestBuilding = generic::construction::KProductsHarvestResponseJsonTypes::Building;
using ShipData = generic::attacker::KGetUnitCountInShipsResponseJsonTypes::ShipData;
using MainQuest = generic::getusermap::KGetListOfQuestsResponseJsonTypes::MainQuest;
using SideQuest = generic::getusermap::KGetListOfQuestsResponseJsonTypes::SideQuest;

template <class T>
using Ref = std::shared_ptr<const T>;
template <class T>
using List = std::shared_ptr<const std::vector<T>>;
// [resource type, amount] per missing resource.
using MissingResources = std::shared_ptr<const std::vector<std::vector<int>>>;
}  // namespace kcomm_types

class KComm;
// The tests' way to raise and clear KComm's events; declared here, defined only by the tests.
struct KCommTestDoor;

// An event of KComm: subscribed by anyone, raised only by KComm.
template <class... Args>
using KCommEvent = engine::OwnedSignal<KComm, KCommTestDoor, Args...>;

// Mixed into KComm: the delegate types nested in it.
struct KCommDelegates {
    using KConnected = KCommEvent<>;
    using KBuildingListArrived = KCommEvent<kcomm_types::List<std::int32_t>>;
    using KBuildingArrived = KCommEvent<kcomm_types::Ref<kcomm_types::DatabaseBuilding>>;
    using KUserMapDataArrived = KCommEvent<kcomm_types::Ref<User>>;
    using KShopCategoriesArrived = KCommEvent<kcomm_types::List<kcomm_types::ShopCategory>>;
    using KBuildingInfoArrived = KCommEvent<CommandType>;
    // buildTime (s), uniqueID, id, type, echo.
    using KBuildStartConstruction =
        KCommEvent<int, const std::string&, int, int, const std::string&>;
    // uniqueID, model, level, max_reached, upgradeAvailable, upgrades.
    using KConstructionFinished = KCommEvent<const std::string&, int, int, bool, bool,
                                             kcomm_types::List<kcomm_types::UpgradeAvailable>>;
    // uniqueID, shipUniqueID, type.
    using KTrainingFinished = KCommEvent<const std::string&, const std::string&, int>;
    // uniqueID, materials.
    using KAbortConstruction =
        KCommEvent<const std::string&, kcomm_types::List<kcomm_types::Material>>;
    using KSpeedUpConstruction = KCommEvent<int>;
    // gemcount, timestamp (unix seconds).
    using KGetSUGemCount = KCommEvent<int, std::uint64_t>;
    // resources (empty for the gem results), result, gem_needed, uniqueID, type, echo.
    using KNotEnoughResources = KCommEvent<kcomm_types::MissingResources, int, int,
                                           const std::string&, int, const std::string&>;
    using KProductsHaverst = KCommEvent<kcomm_types::List<kcomm_types::HarvestBuilding>>;
    using KListAttackerObjects = KCommEvent<int>;
    using KGetDefaultAttackerInfo = KCommEvent<const std::string&>;
    using KGetUpgradeAttackerInfo = KCommEvent<const std::string&>;
    using KServerError = KCommEvent<const std::string&>;
    // id, uniqueID, quantity.
    using KGetCurrrentArmy = KCommEvent<int, const std::string&, int>;
    using KGetListArmy = KCommEvent<CommandType>;
    using KFindOpponent = KCommEvent<int>;
    using KGetOpponentMap = KCommEvent<>;
    using KGetArmy = KCommEvent<>;
    using KReportAttackState = KCommEvent<kcomm_types::Ref<KReportStateResponse>>;
    using KStartAttack = KCommEvent<kcomm_types::Ref<KAttackStart>>;
    using KEndAttackNotification = KCommEvent<kcomm_types::Ref<KEndAttackReport>>;
    using KQuitAttackNotify = KCommEvent<>;
    using KGetShipData = KCommEvent<kcomm_types::List<kcomm_types::ShipData>>;
    using KUnderAttackFinishedNotify = KCommEvent<>;
    using KTutorialObjectNotify = KCommEvent<kcomm_types::Ref<TutorialObject>>;
    // name, errorMSG.
    using KSetNickname = KCommEvent<const std::string&, const std::string&>;
    using KRankedUserResponse = KCommEvent<kcomm_types::Ref<KRankedUsers>>;
    using KQuestArrived = KCommEvent<kcomm_types::Ref<KQuestData>>;
    // _show: always false.
    using KRemoveServerLoading = KCommEvent<bool>;
    using KQuestUpdated = KCommEvent<kcomm_types::Ref<kcomm_types::MainQuest>>;
    using KOpenTheShop = KCommEvent<>;
    using KReconnectFailed = KCommEvent<>;
    using KReconnectDone = KCommEvent<>;
    // The result of a create-session answer other than 0.
    using KSessionRefused = KCommEvent<std::int32_t>;
    // The request's text (any password blanked).
    using KDataSendMakePanelAvailable = KCommEvent<const std::string&>;
    using KNewVersionAvailable = KCommEvent<>;
    // Declared by the bus; nothing raises them.
    using KBuildingsArrived = KCommEvent<kcomm_types::List<kcomm_types::DatabaseBuilding>>;
    using KUpgradeStartConstruction = KCommEvent<int, const std::string&>;
    using KRelogin = KCommEvent<>;
    using KGetListOfArmies = KCommEvent<const std::string&>;
    // Delegate types of no event.
    using KReachedProductsMilestone = KCommEvent<>;
    using KStartTraining = KCommEvent<>;
};

// Every static event of KComm: X(event name, delegate type).
#define KCOMM_EVENTS(X)                                          \
    X(KEventConnected, KConnected)                               \
    X(KEventLoginFinished, KConnected)                           \
    X(KEventBuildingListArrived, KBuildingListArrived)           \
    X(KEventBuildingArrived, KBuildingArrived)                   \
    X(KEventUserDataArrived, KUserMapDataArrived)                \
    X(KEventShopCategoriesArrived, KShopCategoriesArrived)       \
    X(KEventBuildingInfoArrived, KBuildingInfoArrived)           \
    X(KEventBuildStartConstruction, KBuildStartConstruction)     \
    X(KEventConstructionFinished, KConstructionFinished)         \
    X(KEventTrainingFinished, KTrainingFinished)                 \
    X(KEventAbortConstruction, KAbortConstruction)               \
    X(KEventSpeedUpConstruction, KSpeedUpConstruction)           \
    X(KEvenetGetSUGemCount, KGetSUGemCount)                      \
    X(KEventNotEnoughtResources, KNotEnoughResources)            \
    X(KEventProductsHaverst, KProductsHaverst)                   \
    X(KEventListOfAttackerObject, KListAttackerObjects)          \
    X(KEventGetDefaultArmyInfo, KGetDefaultAttackerInfo)         \
    X(KEventGetUpgradeArmyInfo, KGetUpgradeAttackerInfo)         \
    X(KEventGetDefaultSkillInfo, KGetDefaultAttackerInfo)        \
    X(KEventGetUpgradeSkillInfo, KGetUpgradeAttackerInfo)        \
    X(KEventServerError, KServerError)                           \
    X(KEventGetCurrentArmy, KGetCurrrentArmy)                    \
    X(KEventGetListArmy, KGetListArmy)                           \
    X(KEventFindOpponent, KFindOpponent)                         \
    X(KEventOpponentMap, KGetOpponentMap)                        \
    X(KEventGetArmy, KGetArmy)                                   \
    X(KEventReportAttackState, KReportAttackState)               \
    X(KEventFStartAttack, KStartAttack)                          \
    X(KEventEndAttackReport, KEndAttackNotification)             \
    X(KEventQuitAttack, KQuitAttackNotify)                       \
    X(KEventGetShipData, KGetShipData)                           \
    X(KEventUnderAttackFinished, KUnderAttackFinishedNotify)     \
    X(KEventTutorialObject, KTutorialObjectNotify)               \
    X(KEventSetNickName, KSetNickname)                           \
    X(KEventRankedUsers, KRankedUserResponse)                    \
    X(KEventQuestArrived, KQuestArrived)                         \
    X(KEventRemoveServerLoading, KRemoveServerLoading)           \
    X(KEventQuestUpdated, KQuestUpdated)                         \
    X(KEventOpenTheShop, KOpenTheShop)                           \
    X(KEventReconnectFailed, KReconnectFailed)                   \
    X(KEventReconnectDone, KReconnectDone)                       \
    X(KEventSessionRefused, KSessionRefused)                     \
    X(KEventSendMakePanelAvailable, KDataSendMakePanelAvailable) \
    X(KEventNewVersion, KNewVersionAvailable)                    \
    X(KEventBasicDatabaseArrived, KBuildingsArrived)             \
    X(KEventUpgradeStartConstruction, KUpgradeStartConstruction) \
    X(KEventRelogin, KRelogin)                                   \
    X(KEventGetListOfArmies, KGetListOfArmies)
