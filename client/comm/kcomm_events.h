#pragma once
// The delegate types and the list of the static events of KComm (kcomm.h declares the events).
//
// Each delegate type is the event type of its handlers: `KComm::KConnected` is a
// kevent::Event<>, and a subscriber passes a `KComm::KConnected::Handler`:
//
//   auto handoff = std::make_shared<MyHandoff>();       // outlives the component
//   KComm::KEventUserDataArrived.subscribe(
//       KComm::KUserMapDataArrived::bind<&MyHandoff::onUser>(handoff));
//   ...
//   KComm::KEventUserDataArrived.unsubscribe(
//       KComm::KUserMapDataArrived::bind<&MyHandoff::onUser>(handoff));
//
// Records and lists travel as std::shared_ptr<const T> that are never null (a missing record or
// list arrives empty); a handler may keep them, they do not change once raised. Events are
// raised on the thread that causes them: the network library's receive thread for every reply,
// the sending thread for KEventSendMakePanelAvailable and a failed send's KEventReconnectFailed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/events/kevent.h"
#include "client/records/battle_records.h"
#include "client/records/ranking_quest_records.h"
#include "client/records/user.h"
#include "client/types/attack_records.h"
#include "client/types/command_type.h"
#include "client/types/tutorial_object.h"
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

// Mixed into KComm: the delegate types nested in it.
struct KCommDelegates {
    using KConnected = kevent::Event<>;
    using KBuildingListArrived = kevent::Event<kcomm_types::List<std::int32_t>>;
    using KBuildingArrived = kevent::Event<kcomm_types::Ref<kcomm_types::DatabaseBuilding>>;
    using KUserMapDataArrived = kevent::Event<kcomm_types::Ref<User>>;
    using KShopCategoriesArrived = kevent::Event<kcomm_types::List<kcomm_types::ShopCategory>>;
    using KBuildingInfoArrived = kevent::Event<CommandType>;
    // buildTime (s), uniqueID, id, type, echo.
    using KBuildStartConstruction =
        kevent::Event<int, const std::string&, int, int, const std::string&>;
    // uniqueID, model, level, max_reached, upgradeAvailable, upgrades.
    using KConstructionFinished = kevent::Event<const std::string&, int, int, bool, bool,
                                                kcomm_types::List<kcomm_types::UpgradeAvailable>>;
    // uniqueID, shipUniqueID, type.
    using KTrainingFinished = kevent::Event<const std::string&, const std::string&, int>;
    // uniqueID, materials.
    using KAbortConstruction =
        kevent::Event<const std::string&, kcomm_types::List<kcomm_types::Material>>;
    using KSpeedUpConstruction = kevent::Event<int>;
    // gemcount, timestamp (unix seconds).
    using KGetSUGemCount = kevent::Event<int, std::uint64_t>;
    // resources (empty for the gem results), result, gem_needed, uniqueID, type, echo.
    using KNotEnoughResources = kevent::Event<kcomm_types::MissingResources, int, int,
                                              const std::string&, int, const std::string&>;
    using KProductsHaverst = kevent::Event<kcomm_types::List<kcomm_types::HarvestBuilding>>;
    using KListAttackerObjects = kevent::Event<int>;
    using KGetDefaultAttackerInfo = kevent::Event<const std::string&>;
    using KGetUpgradeAttackerInfo = kevent::Event<const std::string&>;
    using KServerError = kevent::Event<const std::string&>;
    // id, uniqueID, quantity.
    using KGetCurrrentArmy = kevent::Event<int, const std::string&, int>;
    using KGetListArmy = kevent::Event<CommandType>;
    using KFindOpponent = kevent::Event<int>;
    using KGetOpponentMap = kevent::Event<>;
    using KGetArmy = kevent::Event<>;
    using KReportAttackState = kevent::Event<kcomm_types::Ref<KReportStateResponse>>;
    using KStartAttack = kevent::Event<kcomm_types::Ref<KAttackStart>>;
    using KEndAttackNotification = kevent::Event<kcomm_types::Ref<KEndAttackReport>>;
    using KQuitAttackNotify = kevent::Event<>;
    using KGetShipData = kevent::Event<kcomm_types::List<kcomm_types::ShipData>>;
    using KUnderAttackFinishedNotify = kevent::Event<>;
    using KTutorialObjectNotify = kevent::Event<kcomm_types::Ref<TutorialObject>>;
    // name, errorMSG.
    using KSetNickname = kevent::Event<const std::string&, const std::string&>;
    using KRankedUserResponse = kevent::Event<kcomm_types::Ref<KRankedUsers>>;
    using KQuestArrived = kevent::Event<kcomm_types::Ref<KQuestData>>;
    // _show: always false.
    using KRemoveServerLoading = kevent::Event<bool>;
    using KQuestUpdated = kevent::Event<kcomm_types::Ref<kcomm_types::MainQuest>>;
    using KOpenTheShop = kevent::Event<>;
    using KReconnectFailed = kevent::Event<>;
    using KReconnectDone = kevent::Event<>;
    // The request's text (any password blanked).
    using KDataSendMakePanelAvailable = kevent::Event<const std::string&>;
    using KNewVersionAvailable = kevent::Event<>;
    // Declared by the bus; nothing raises them.
    using KBuildingsArrived = kevent::Event<kcomm_types::List<kcomm_types::DatabaseBuilding>>;
    using KUpgradeStartConstruction = kevent::Event<int, const std::string&>;
    using KRelogin = kevent::Event<>;
    using KGetListOfArmies = kevent::Event<const std::string&>;
    // Delegate types of no event.
    using KReachedProductsMilestone = kevent::Event<>;
    using KStartTraining = kevent::Event<>;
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
    X(KEventSendMakePanelAvailable, KDataSendMakePanelAvailable) \
    X(KEventNewVersion, KNewVersionAvailable)                    \
    X(KEventBasicDatabaseArrived, KBuildingsArrived)             \
    X(KEventUpgradeStartConstruction, KUpgradeStartConstruction) \
    X(KEventRelogin, KRelogin)                                   \
    X(KEventGetListOfArmies, KGetListOfArmies)
