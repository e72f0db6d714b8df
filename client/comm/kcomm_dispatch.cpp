// KComm::KMessageRecieved: what every received message does to the player state, the cached
// replies, the watchdog and the events. Runs on the network library's receive thread.
//
// Records handed on point into the received message (shared_ptr aliasing); nothing is copied
// and nothing is changed once published. A record or list the message lacks goes out empty.
#include <memory>
#include <string>
#include <vector>

#include "client/comm/kcomm.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/records/record_builders.h"
#include "engine/log.h"
#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/attacker_info_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/battle/ship_army_messages.h"
#include "net/messages/local_error.h"
#include "net/messages/town/town_messages.h"
#include "net/protocol/session_responses.h"

namespace net = KorvelinGameComm;
namespace gen = KorvelinGameComm::protocol::messages::generic;
using Types = net::KResponseMessageTypes::eMessageTypes;

namespace {

template <class T>
using Ptr = std::shared_ptr<const T>;

// The message as its class, or null (logged) when the library delivered another class under
// that number.
template <class T>
Ptr<T> as(const net::KMessagePtr& message) {
    auto typed = std::dynamic_pointer_cast<const T>(message);
    if (!typed)
        engine::Log::warning("KMessageRecieved: unexpected message class for type " +
                             std::to_string(message->MESSAGETYPE));
    return typed;
}

using records::listOf;

std::string textOf(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

kcomm_types::MissingResources missingResources(
    const gen::construction::KStartConstructionResponseJsonTypes::Required& required) {
    return std::make_shared<const std::vector<std::vector<int>>>(
        records::missingResources(required));
}

kcomm_types::MissingResources noMissingResources() {
    static const kcomm_types::MissingResources empty =
        std::make_shared<const std::vector<std::vector<int>>>();
    return empty;
}

void logError(const net::KResponseMessage& response) {
    engine::Log::info(response.ErrorMessage);
}

}  // namespace

void KComm::KMessageRecieved(const net::KMessagePtr& message) {
    lastMessage_.reset();
    if (!message)
        return;
    dispatch(message);
}

void KComm::dispatch(const net::KMessagePtr& message) {
    const auto type = message->MESSAGETYPE;
    if (type == net::CreateSessionResponse::kType) {
        if (auto m = as<net::CreateSessionResponse>(message); m && m->result == 0)
            KEventConnected.raise();
        return;
    }
    if (type == net::ReconnectResponse::kType) {
        if (auto m = as<net::ReconnectResponse>(message)) {
            engine::Log::info("RESPONSE: " + std::to_string(m->result));
            if (m->result == 0)
                KEventReconnectDone.raise();
            else
                KEventReconnectFailed.raise();
        }
        return;
    }

    switch (static_cast<Types>(type)) {
        case Types::localError: {
            if (auto m = as<net::LocalError>(message))
                engine::Log::warning(m->errorDescription);
            break;
        }
        case Types::loginResponse: {
            auto m = as<gen::login::KLoginResponse>(message);
            if (!m)
                break;
            if (m->Result != 0 && m->Result != 1) {
                if (m->Result == 12)
                    KEventNewVersion.raise();
                break;
            }
            if (m->Result == 1) {
                underAttack.emplace(records::makeUnderAttack(
                    m->AttackEndTime, static_cast<std::uint64_t>(unixSecondsNow())));
            } else {
                // A clean log-in: no attack on the base is pending any more.
                underAttack.reset();
            }
            if (KEventLoginFinished.hasSubscribers()) {
                KPlayerData::b_needTutorial.store(m->TutorialInProgress);
                KPlayerData::s_NickName.set(textOf(m->Nickname));
                KEventLoginFinished.raise();
            }
            break;
        }
        case Types::getKorvelinDatabaseResponse: {
            auto m = as<gen::getdatabase::KGetKorvelinDatabaseResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventBuildingListArrived.raise(listOf(m, m->Buildings));
            break;
        }
        case Types::getUserMapResponse: {
            auto m = as<gen::getusermap::KGetUserMapResponse>(message);
            if (!m)
                break;
            auto user = std::make_shared<const User>(records::makeUser(m));
            RemoveServerPanel();
            KEventUserDataArrived.raise(user);
            break;
        }
        case Types::getKorvelinBuildingByIDResponse: {
            auto m = as<gen::getdatabase::KGetKorvelinBuildingByIDResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            if (m->Result == 0)
                KEventBuildingArrived.raise(partOf(m, m->Building));
            break;
        }
        case Types::getShopResponse: {
            auto m = as<gen::getshop::KGetShopResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventShopCategoriesArrived.raise(listOf(m, m->Categories));
            break;
        }
        case Types::getBuildingInfoByIdResponse: {
            auto m = as<gen::getdatabase::KGetBuildingInfoByIdResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KPlayerData::s_SelectedBuildingID.set(textOf(m->BuildingUniqueId));
            KPlayerData::fb_default.set(partOf(m, m->Default));
            KPlayerData::i_uidialoginfoProduction.store(m->Production.ResourceType);
            KPlayerData::i_uidialoginfoProductionValue.store(m->Production.Value);
            KPlayerData::fb_upgrade.set(partOf(m, m->Upgrade));
            KEventBuildingInfoArrived.raise(CommandType::None);
            if (m->Result > 0)
                logError(*m);
            break;
        }
        case Types::startConstructionResponse: {
            auto m = as<gen::construction::KStartConstructionResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            const std::string uniqueId = textOf(m->UniqueId);
            const std::string echo = textOf(m->Echo);
            switch (m->Result) {
                case 0:
                    KEventBuildStartConstruction.raise(
                        records::secondsBetweenAsInt(m->Construction.StartTime,
                                                     m->Construction.EndTime),
                        uniqueId, 0, m->Type, echo);
                    break;
                case 1:
                    KEventNotEnoughtResources.raise(missingResources(m->Required), 1,
                                                    m->Required.Gem, uniqueId, m->Type, echo);
                    break;
                case 2:
                    KEventNotEnoughtResources.raise(noMissingResources(), 2, m->Required.Gem,
                                                    uniqueId, m->Type, echo);
                    break;
                default:
                    logError(*m);
                    break;
            }
            break;
        }
        case Types::abortConstructionResponse: {
            auto m = as<gen::construction::KAbortConstructionResponse>(message);
            if (!m)
                break;
            engine::Log::info("abortConstructionResponse");
            engine::Log::info("l_mats add");
            RemoveServerPanel();
            if (m->Result >= 1) {
                // The server kept the job: cancelling it here would undo locally what it kept.
                engine::Log::info("abortConstructionResponse refused, result " +
                                  std::to_string(m->Result) + ": " + m->ErrorMessage);
                break;
            }
            KEventAbortConstruction.raise(textOf(m->UniqueId), listOf(m, m->Resources));
            break;
        }
        case Types::speedUpConstructionResponse: {
            auto m = as<gen::construction::KSpeedUpConstructionResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventSpeedUpConstruction.raise(0);
            if (m->Result >= 1) {
                logError(*m);
                if (m->Result == 5)
                    KEventOpenTheShop.raise();
            }
            break;
        }
        case Types::constructionFinishedNotify: {
            auto m = as<gen::notification::KConstructionFinishedNotify>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventConstructionFinished.raise(textOf(m->UniqueId), m->Model, m->Level,
                                             m->MaxCountReached, false,
                                             listOf(m, m->UpgradeAvailable));
            break;
        }
        case Types::userDataChangedNotify: {
            auto m = as<gen::notification::KUserDataChangedNotify>(message);
            if (!m)
                break;
            RemoveServerPanel();
            const auto user = std::make_shared<const User>(records::makeUser(*m));
            ResourcesHook::resourcesChanged.call(user);
            break;
        }
        case Types::getSUGemCountResponse: {
            auto m = as<gen::construction::KGetSUGemCountResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEvenetGetSUGemCount.raise(m->GemCount, m->NextChangeTime);
            if (m->Result > 0)
                logError(*m);
            break;
        }
        case Types::productsHarvestResponse: {
            auto m = as<gen::construction::KProductsHarvestResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventProductsHaverst.raise(listOf(m, m->Buildings));
            if (m->Result >= 3)
                logError(*m);
            break;
        }
        case Types::reachedProductsMilestoneNotify: {
            auto m = as<gen::notification::KReachedProductsMilestoneNotify>(message);
            // The grid's buildings belong to the main thread: the grid applies it there.
            if (m && m->BuildingUniqueId)
                GridHook::postProductionMilestone(*m->BuildingUniqueId, m->StorageIsFull);
            break;
        }
        case Types::changePositionResponse:
            RemoveServerPanel();
            break;
        case Types::getListOfAttackerObjectsResponse: {
            auto m = as<gen::attacker::KGetListOfAttackerObjectsResponse>(message);
            if (!m)
                break;
            KPlayerData::fa_objects.set(listOf(m, m->Objects));
            RemoveServerPanel();
            KEventListOfAttackerObject.raise(0);
            if (m->Result > 0)
                logError(*m);
            break;
        }
        case Types::getDefaultAttackerInfoResponse: {
            auto m = as<gen::attacker::KGetDefaultAttackerInfoResponse>(message);
            if (!m)
                break;
            KPlayerData::fa_default.set(partOf(m, m->Default));
            RemoveServerPanel();
            if (m->Type == eAO_ARMY)
                KEventGetDefaultArmyInfo.raise(textOf(m->UniqueId));
            else if (m->Type == eAO_SKILL)
                KEventGetDefaultSkillInfo.raise(textOf(m->UniqueId));
            if (m->Result > 0)
                logError(*m);
            break;
        }
        case Types::getUpgradeAttackerInfoResponse: {
            auto m = as<gen::attacker::KGetUpgradeAttackerInfoResponse>(message);
            if (!m)
                break;
            KPlayerData::fa_upgrade.set(partOf(m, m->Upgrade));
            RemoveServerPanel();
            if (m->Type == eAO_ARMY)
                KEventGetUpgradeArmyInfo.raise(textOf(m->UniqueId));
            else if (m->Type == eAO_SKILL)
                KEventGetUpgradeSkillInfo.raise(textOf(m->UniqueId));
            if (m->Result > 0)
                logError(*m);
            break;
        }
        case Types::getCurrentArmiesResponse: {
            auto m = as<gen::attacker::KGetCurrentArmiesResponse>(message);
            if (!m)
                break;
            switch (m->Result) {
                case 2:
                    // The ship has no army yet: ask for what it can train; that answer ends the
                    // wait.
                    getListOfArmiesRequest(textOf(m->ShipUniqueId));
                    break;
                case 1:
                    engine::Log::info("User not logged in!");
                    break;
                case 0:
                    KPlayerData::fa_shipObject.set(partOf(m, m->Army));
                    RemoveServerPanel();
                    KEventGetCurrentArmy.raise(m->Army.Id, textOf(m->Army.UniqueId), m->Army.Count);
                    break;
                default:
                    logError(*m);
                    break;
            }
            break;
        }
        case Types::getListOfArmiesResponse: {
            auto m = as<gen::attacker::KGetListOfArmiesResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KPlayerData::l_faArmyList.set(listOf(m, m->Armies));
            KEventGetListArmy.raise(CommandType::ShipList);
            break;
        }
        case Types::startTrainingResponse: {
            auto m = as<gen::attacker::KStartTrainingResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            const std::string army = textOf(m->ArmyUniqueId);
            const std::string ship = textOf(m->ShipUniqueId);
            switch (m->Result) {
                case 0:
                    KEventBuildStartConstruction.raise(
                        records::secondsBetweenAsInt(m->Training.StartTime, m->Training.EndTime),
                        army, m->ArmyId, eAO_ARMY_TRAINING, ship);
                    break;
                case 7:
                    KEventNotEnoughtResources.raise(missingResources(m->Required), 7,
                                                    m->Required.Gem, army, eAO_ARMY_TRAINING, ship);
                    break;
                case 6:
                    KEventNotEnoughtResources.raise(noMissingResources(), 6, m->Required.Gem, army,
                                                    eAO_ARMY_TRAINING, ship);
                    break;
                default:
                    logError(*m);
                    break;
            }
            break;
        }
        case Types::trainingFinishedNotify: {
            auto m = as<gen::notification::KTrainingFinishedNotify>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventTrainingFinished.raise(textOf(m->ArmyUniqueId), textOf(m->ShipUniqueId),
                                         eAO_ARMY_TRAINING);
            break;
        }
        case Types::findOpponentResponse: {
            auto m = as<gen::attack::KFindOpponentResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KPlayerData::currentOpponent.emplace(records::makeOpponent(*m));
            KEventFindOpponent.raise(m->Result);
            break;
        }
        case Types::getOpponentMapResponse: {
            auto m = as<gen::attack::KGetOpponentMapResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KPlayerData::currentOpponent.update(
                [&](const std::shared_ptr<const KOpponent>& current) {
                    return std::make_shared<const KOpponent>(records::withOpponentMap(current, m));
                });
            KEventOpponentMap.raise();
            break;
        }
        case Types::getArmyResponse: {
            auto m = as<gen::attack::KGetArmyResponse>(message);
            if (!m)
                break;
            // Published whole: a reader never sees a half-filled army.
            attackUnits.emplace(records::makeAttackUnits(m));
            RemoveServerPanel();
            KEventGetArmy.raise();
            break;
        }
        case Types::reportAttackStateResponse: {
            auto m = as<gen::attack::KReportAttackStateResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventReportAttackState.raise(
                std::make_shared<const KReportStateResponse>(records::makeReportState(m)));
            break;
        }
        case Types::startAttackResponse: {
            auto m = as<gen::attack::KStartAttackResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            auto start =
                std::make_shared<const KAttackStart>(KAttackStart{m->StartTime, m->EndTime});
            if (KEventFStartAttack.raise(start))
                engine::Log::info("KEventFStartAttack DONE");
            else
                engine::Log::info("EVENT NULL!!!");
            break;
        }
        case Types::quitAttackResponse:
            RemoveServerPanel();
            KEventQuitAttack.raise();
            break;
        case Types::endAttackNotify: {
            auto m = as<gen::notification::KEndAttackNotify>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventEndAttackReport.raise(
                std::make_shared<const KEndAttackReport>(records::makeEndAttackReport(m)));
            break;
        }
        case Types::getTutorialObjectResponse: {
            auto m = as<gen::tutorial::KGetTutorialObjectResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            if (m->CurrentState == 30)
                KPlayerData::b_needTutorial.store(false);
            KEventTutorialObject.raise(
                std::make_shared<const TutorialObject>(records::makeTutorialObject(*m)));
            break;
        }
        case Types::getUnitCountInShipsResponse: {
            auto m = as<gen::attacker::KGetUnitCountInShipsResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            if (!m->Ships.empty())
                KEventGetShipData.raise(listOf(m, m->Ships));
            break;
        }
        case Types::getRankedUsersResponse: {
            auto m = as<gen::getusermap::KGetRankedUsersResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventRankedUsers.raise(
                std::make_shared<const KRankedUsers>(records::makeRankedUsers(m)));
            break;
        }
        case Types::attackFinishedNotify:
            KEventUnderAttackFinished.raise();
            break;
        case Types::startAttackNotify: {
            auto m = as<gen::notification::KStartAttackNotify>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventFStartAttack.raise(
                std::make_shared<const KAttackStart>(KAttackStart{m->StartTime, m->EndTime}));
            break;
        }
        case Types::setGenderResponse:
            RemoveServerPanel();
            break;
        case Types::getListOfQuestsResponse: {
            auto m = as<gen::getusermap::KGetListOfQuestsResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventQuestArrived.raise(std::make_shared<const KQuestData>(records::makeQuestData(m)));
            break;
        }
        case Types::setNicknameResponse: {
            auto m = as<gen::tutorial::KSetNicknameResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            if (m->Result == 0)
                KEventSetNickName.raise(textOf(m->Nickname), std::string());
            else
                KEventSetNickName.raise(std::string(), m->ErrorMessage);
            break;
        }
        case Types::questCompletedNotify:
            KPlayerData::i_questFinishedCount.fetch_add(1);
            break;
        case Types::claimQuestRewardResponse: {
            auto m = as<gen::getusermap::KClaimQuestRewardResponse>(message);
            if (!m)
                break;
            RemoveServerPanel();
            KEventQuestUpdated.raise(partOf(m, m->MainQuest));
            break;
        }
        default:
            break;
    }
}
