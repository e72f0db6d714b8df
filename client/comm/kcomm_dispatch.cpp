// KComm::KMessageRecieved: what every received message does to the player state, the cached
// replies, the watchdog and the events. Runs on the network library's receive thread.
//
// One handler per class of message the library delivers, and one row per handler in the table
// at the end of this file, which also says whether the message returns the watchdog to online
// (the dispatcher does that before the handler runs). A class the library adds without a row
// here does not compile (client/comm/dispatch_table.h).
//
// Records handed on point into the received message (shared_ptr aliasing); nothing is copied
// and nothing is changed once published. A record or list the message lacks goes out empty.
#include <memory>
#include <string>
#include <vector>

#include "client/comm/dispatch_table.h"
#include "client/comm/kcomm.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/records/record_builders.h"
#include "engine/log.h"
#include "net/messages/delivered_messages.h"
#include "net/messages/kresponse_message.h"

namespace net = KorvelinGameComm;
namespace gen = KorvelinGameComm::protocol::messages::generic;

namespace {

using kcomm_dispatch::On;
using kcomm_dispatch::Online;
using kcomm_dispatch::Ptr;
using records::listOf;

// Event arguments and player fields take a plain string, so an absent text goes out as "" and a
// subscriber cannot tell it from one that was sent empty. The result is a copy and does not depend
// on the message's lifetime.
std::string textOf(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

// Unlike the lists taken with listOf, this one is built new: records::missingResources turns the
// Required record into rows of ints, and the shared const wrapper lets subscribers keep them.
// Result 1 of a construction and result 7 of a training use it.
kcomm_types::MissingResources missingResources(
    const gen::construction::KStartConstructionResponseJsonTypes::Required& required) {
    return std::make_shared<const std::vector<std::vector<int>>>(
        records::missingResources(required));
}

// Stands in where the refusal carries no resource rows (construction result 2, training result 6).
// Subscribers still get a valid pointer to an empty list, not null. The static is built once, on
// first use, and can be shared by all callers because its content is const.
kcomm_types::MissingResources noMissingResources() {
    static const kcomm_types::MissingResources empty =
        std::make_shared<const std::vector<std::vector<int>>>();
    return empty;
}

// Writes only the server's text, at info level, and does not look at Result. Each caller decides
// which results count as failures, and that limit is not the same for all messages.
void logError(const net::KResponseMessage& response) {
    engine::Log::info(response.ErrorMessage);
}

}  // namespace

// The handlers are KComm's own (only KComm raises its events); the table rows name them.
struct KComm::Dispatcher {
    // --- the library's own messages
    // ---------------------------------------------------------------

    static void onSessionCreated(KComm&, const Ptr<net::CreateSessionResponse>& m) {
        // Any result but 0 counts as a refusal, and its number goes to the subscriber, who is the
        // only one told: nothing is logged here.
        if (m->result == 0)
            KComm::KEventConnected.raise();
        else
            KComm::KEventSessionRefused.raise(m->result);
    }

    static void onSessionResumed(KComm&, const Ptr<net::ReconnectResponse>& m) {
        engine::Log::info("RESPONSE: " + std::to_string(m->result));
        // The failure event carries no number, so the log line above is the only trace of why a
        // resume was refused. sendMessageToServer raises the same event when a send throws, so a
        // subscriber cannot tell the two cases apart.
        if (m->result == 0)
            KComm::KEventReconnectDone.raise();
        else
            KComm::KEventReconnectFailed.raise();
    }

    // The error is logged and goes no further: no event is raised, and its row is Online::No, so a
    // request still waiting for its answer keeps the watchdog waiting.
    static void onLocalError(KComm&, const Ptr<net::LocalError>& m) {
        engine::Log::warning(m->errorDescription);
    }

    // --- town side -------------------------------------------------------------------------------

    static void onLogin(KComm& comm, const Ptr<gen::login::KLoginResponse>& m) {
        // Results 0 and 1 are both a successful log-in. Any other result leaves here with
        // underAttack and the player data as they were; 12 also raises KEventNewVersion, while 5,
        // for example, raises nothing.
        if (m->Result != 0 && m->Result != 1) {
            if (m->Result == 12)
                KComm::KEventNewVersion.raise();
            return;
        }
        if (m->Result == 1) {
            // The end of the attack is paired with the current time from the settings' clock, in
            // whole unix seconds. This is done before KEventLoginFinished, so a subscriber that
            // reads underAttack from its handler finds the state of this log-in and not of the one
            // before.
            comm.underAttack.emplace(records::makeUnderAttack(
                m->AttackEndTime, static_cast<std::uint64_t>(comm.unixSecondsNow())));
        } else {
            // A clean log-in: no attack on the base is pending any more.
            comm.underAttack.reset();
        }
        // The tutorial flag and the nickname are taken over only when someone listens for the end
        // of the log-in; otherwise both keep their earlier values. They are stored before the
        // raise because the event has no arguments and its subscribers have to read them from
        // KPlayerData.
        if (KComm::KEventLoginFinished.hasSubscribers()) {
            KPlayerData::b_needTutorial.store(m->TutorialInProgress);
            KPlayerData::s_NickName.set(textOf(m->Nickname));
            KComm::KEventLoginFinished.raise();
        }
    }

    static void onDatabase(KComm&, const Ptr<gen::getdatabase::KGetKorvelinDatabaseResponse>& m) {
        KComm::KEventBuildingListArrived.raise(listOf(m, m->Buildings));
    }

    static void onUserMap(KComm&, const Ptr<gen::getusermap::KGetUserMapResponse>& m) {
        // makeUser gets the shared pointer and not just the message, so the User it builds can
        // hold on to the message for the parts it points into.
        KComm::KEventUserDataArrived.raise(std::make_shared<const User>(records::makeUser(m)));
    }

    static void onBuildingById(KComm&,
                               const Ptr<gen::getdatabase::KGetKorvelinBuildingByIDResponse>& m) {
        // A building is announced only with result 0. For other results no event goes out, so
        // whoever asked must not count on a reply.
        if (m->Result == 0)
            KComm::KEventBuildingArrived.raise(partOf(m, m->Building));
    }

    static void onShop(KComm&, const Ptr<gen::getshop::KGetShopResponse>& m) {
        KComm::KEventShopCategoriesArrived.raise(listOf(m, m->Categories));
    }

    static void onBuildingInfo(KComm&,
                               const Ptr<gen::getdatabase::KGetBuildingInfoByIdResponse>& m) {
        // The event further down carries only CommandType::None, so its subscribers read the
        // building's details from KPlayerData. All five fields must therefore be stored before it
        // is raised. Each is published by itself, so the event, not a change of one field, marks
        // the set as complete.
        KPlayerData::s_SelectedBuildingID.set(textOf(m->BuildingUniqueId));
        KPlayerData::fb_default.set(partOf(m, m->Default));
        KPlayerData::i_uidialoginfoProduction.store(m->Production.ResourceType);
        KPlayerData::i_uidialoginfoProductionValue.store(m->Production.Value);
        KPlayerData::fb_upgrade.set(partOf(m, m->Upgrade));
        KComm::KEventBuildingInfoArrived.raise(CommandType::None);
        // The result is looked at last: a failed answer also replaces the stored details and
        // raises the event, and its error text only goes to the log.
        if (m->Result > 0)
            logError(*m);
    }

    static void onStartConstruction(KComm&,
                                    const Ptr<gen::construction::KStartConstructionResponse>& m) {
        // Both texts are read once for all the cases below. The echo is the string that
        // startConstruction was given, which lets the subscriber match the answer to its call.
        const std::string uniqueId = textOf(m->UniqueId);
        const std::string echo = textOf(m->Echo);
        // Result 0 raises the start with the time between StartTime and EndTime. Results 1 and 2
        // share one event and pass their own number as its second argument, so a subscriber can
        // tell them apart; only 1 comes with resource rows. onStartTraining raises the same two
        // events, so a change to the arguments here must be made there too.
        switch (m->Result) {
            case 0:
                KComm::KEventBuildStartConstruction.raise(
                    records::secondsBetweenAsInt(m->Construction.StartTime,
                                                 m->Construction.EndTime),
                    uniqueId, 0, m->Type, echo);
                break;
            case 1:
                KComm::KEventNotEnoughtResources.raise(missingResources(m->Required), 1,
                                                       m->Required.Gem, uniqueId, m->Type, echo);
                break;
            case 2:
                KComm::KEventNotEnoughtResources.raise(noMissingResources(), 2, m->Required.Gem,
                                                       uniqueId, m->Type, echo);
                break;
            // No event goes out for the remaining results; the log line is their only effect.
            default:
                logError(*m);
                break;
        }
    }

    static void onAbortConstruction(KComm&,
                                    const Ptr<gen::construction::KAbortConstructionResponse>& m) {
        engine::Log::info("abortConstructionResponse");
        engine::Log::info("l_mats add");
        if (m->Result >= 1) {
            // The server kept the job: cancelling it here would undo locally what it kept.
            engine::Log::info("abortConstructionResponse refused, result " +
                              std::to_string(m->Result) + ": " + m->ErrorMessage);
            return;
        }
        // Reached only when the server accepted the abort. The resources of the answer go along
        // with the id, so the subscriber can settle the building and the returned materials in one
        // step.
        KComm::KEventAbortConstruction.raise(textOf(m->UniqueId), listOf(m, m->Resources));
    }

    static void onSpeedUpConstruction(
        KComm&, const Ptr<gen::construction::KSpeedUpConstructionResponse>& m) {
        // Raised before the result is checked, and with 0 whatever it is, so this event alone does
        // not say that the speed-up succeeded. With result 5 the order is: this event, the error
        // in the log, then KEventOpenTheShop.
        KComm::KEventSpeedUpConstruction.raise(0);
        if (m->Result >= 1) {
            logError(*m);
            if (m->Result == 5)
                KComm::KEventOpenTheShop.raise();
        }
    }

    static void onConstructionFinished(
        KComm&, const Ptr<gen::notification::KConstructionFinishedNotify>& m) {
        KComm::KEventConstructionFinished.raise(textOf(m->UniqueId), m->Model, m->Level,
                                                m->MaxCountReached, false,
                                                listOf(m, m->UpgradeAvailable));
    }

    static void onUserDataChanged(KComm&, const Ptr<gen::notification::KUserDataChangedNotify>& m) {
        // This goes to ResourcesHook and not to one of KComm's own events, so ClearAllEvents, and
        // with it closeConnection, does not end what is attached to it.
        ResourcesHook::resourcesChanged.call(std::make_shared<const User>(records::makeUser(*m)));
    }

    static void onSpeedUpPrice(KComm&, const Ptr<gen::construction::KGetSUGemCountResponse>& m) {
        KComm::KEvenetGetSUGemCount.raise(m->GemCount, m->NextChangeTime);
        if (m->Result > 0)
            logError(*m);
    }

    static void onHarvest(KComm&, const Ptr<gen::construction::KProductsHarvestResponse>& m) {
        KComm::KEventProductsHaverst.raise(listOf(m, m->Buildings));
        // The limit is 3 here, not 1 as in most handlers: results 1 and 2 pass without a log line.
        // The list of buildings has gone out by then for every result.
        if (m->Result >= 3)
            logError(*m);
    }

    // A notification without a building id names nothing to update and is dropped. The id and the
    // full-storage flag are handed over by value, not as a pointer to a building.
    static void onProductionMilestone(
        KComm&, const Ptr<gen::notification::KReachedProductsMilestoneNotify>& m) {
        // The grid's buildings belong to the main thread: the grid applies it there.
        if (m->BuildingUniqueId)
            GridHook::postProductionMilestone(*m->BuildingUniqueId, m->StorageIsFull);
    }

    // Only state 30 clears the flag that the log-in set; 29 or 31 would leave it alone. It is
    // cleared before the event, so a subscriber that checks b_needTutorial while handling that
    // step already sees false.
    static void onTutorialStep(KComm&, const Ptr<gen::tutorial::KGetTutorialObjectResponse>& m) {
        if (m->CurrentState == 30)
            KPlayerData::b_needTutorial.store(false);
        KComm::KEventTutorialObject.raise(
            std::make_shared<const TutorialObject>(records::makeTutorialObject(*m)));
    }

    static void onRanking(KComm&, const Ptr<gen::getusermap::KGetRankedUsersResponse>& m) {
        KComm::KEventRankedUsers.raise(
            std::make_shared<const KRankedUsers>(records::makeRankedUsers(m)));
    }

    static void onQuestList(KComm&, const Ptr<gen::getusermap::KGetListOfQuestsResponse>& m) {
        KComm::KEventQuestArrived.raise(
            std::make_shared<const KQuestData>(records::makeQuestData(m)));
    }

    // One of the two strings is left empty on purpose: success sends the nickname and "", failure
    // sends "" and the error text. KPlayerData::s_NickName is not changed here; in this file only
    // onLogin writes it.
    static void onSetNickname(KComm&, const Ptr<gen::tutorial::KSetNicknameResponse>& m) {
        if (m->Result == 0)
            KComm::KEventSetNickName.raise(textOf(m->Nickname), std::string());
        else
            KComm::KEventSetNickName.raise(std::string(), m->ErrorMessage);
    }

    // Only the number of completions is kept, not which quest it was. The single atomic addition
    // matters because this runs on the receive thread: a separate load and store could lose a
    // change made by another thread in between.
    static void onQuestCompleted(KComm&, const Ptr<gen::notification::KQuestCompletedNotify>&) {
        KPlayerData::i_questFinishedCount.fetch_add(1);
    }

    static void onClaimReward(KComm&, const Ptr<gen::getusermap::KClaimQuestRewardResponse>& m) {
        KComm::KEventQuestUpdated.raise(partOf(m, m->MainQuest));
    }

    // --- battle side -----------------------------------------------------------------------------

    static void onAttackerObjects(KComm&,
                                  const Ptr<gen::attacker::KGetListOfAttackerObjectsResponse>& m) {
        // Stored first, because the event passes only a 0 and its subscribers fetch the list from
        // fa_objects. A failed answer replaces the list too, and is logged afterwards.
        KPlayerData::fa_objects.set(listOf(m, m->Objects));
        KComm::KEventListOfAttackerObject.raise(0);
        if (m->Result > 0)
            logError(*m);
    }

    static void onAttackerInfo(KComm&,
                               const Ptr<gen::attacker::KGetDefaultAttackerInfoResponse>& m) {
        KPlayerData::fa_default.set(partOf(m, m->Default));
        // One answer serves several kinds of object, and Type picks the event: 1 (army) and 2
        // (skill) each have their own. Any other type, such as 0 for a building, updates
        // fa_default without telling anyone.
        if (m->Type == KComm::eAO_ARMY)
            KComm::KEventGetDefaultArmyInfo.raise(textOf(m->UniqueId));
        else if (m->Type == KComm::eAO_SKILL)
            KComm::KEventGetDefaultSkillInfo.raise(textOf(m->UniqueId));
        if (m->Result > 0)
            logError(*m);
    }

    static void onAttackerUpgradeInfo(
        KComm&, const Ptr<gen::attacker::KGetUpgradeAttackerInfoResponse>& m) {
        // Works like onAttackerInfo but with a slot and events of its own, so the default and the
        // upgrade details can be held side by side. The slot is filled before the event, which
        // carries only the id.
        KPlayerData::fa_upgrade.set(partOf(m, m->Upgrade));
        if (m->Type == KComm::eAO_ARMY)
            KComm::KEventGetUpgradeArmyInfo.raise(textOf(m->UniqueId));
        else if (m->Type == KComm::eAO_SKILL)
            KComm::KEventGetUpgradeSkillInfo.raise(textOf(m->UniqueId));
        if (m->Result > 0)
            logError(*m);
    }

    // Only the answer with the ship's army ends the wait; with result 2 the army-list answer that
    // follows does.
    static bool currentArmiesArrived(const gen::attacker::KGetCurrentArmiesResponse& m) {
        // The dispatch row calls this before onCurrentArmies runs, so it must depend on the
        // message alone. Result 1 and unknown results return false as well.
        return m.Result == 0;
    }

    static void onCurrentArmies(KComm& comm,
                                const Ptr<gen::attacker::KGetCurrentArmiesResponse>& m) {
        // Result 2 continues in another handler: the request sent here is answered by a
        // KGetListOfArmiesResponse, and onArmyList then raises KEventGetListArmy. Result 0
        // finishes here with KEventGetCurrentArmy. The other results raise no event, so they clear
        // the modal state themselves.
        switch (m->Result) {
            case 2:
                // The ship has no army yet: ask for what it can train.
                comm.getListOfArmiesRequest(textOf(m->ShipUniqueId));
                break;
            case 1:
                engine::Log::info("User not logged in!");
                // No ship screen opens for this answer.
                ModalHook::clearModalShow.call();
                break;
            case 0:
                // The full record goes into fa_shipObject before the event, which carries just the
                // id, unique id and count. A subscriber that needs more of the army reads it from
                // there.
                KPlayerData::fa_shipObject.set(partOf(m, m->Army));
                KComm::KEventGetCurrentArmy.raise(m->Army.Id, textOf(m->Army.UniqueId),
                                                  m->Army.Count);
                break;
            default:
                logError(*m);
                ModalHook::clearModalShow.call();
                break;
        }
    }

    static void onArmyList(KComm&, const Ptr<gen::attacker::KGetListOfArmiesResponse>& m) {
        // The list is stored before the raise because the event passes only the ShipList tag.
        KPlayerData::l_faArmyList.set(listOf(m, m->Armies));
        KComm::KEventGetListArmy.raise(CommandType::ShipList);
    }

    static void onStartTraining(KComm&, const Ptr<gen::attacker::KStartTrainingResponse>& m) {
        const std::string army = textOf(m->ArmyUniqueId);
        const std::string ship = textOf(m->ShipUniqueId);
        // The result numbers differ from those of a construction although the outcomes match: 0 is
        // a start in both, 7 corresponds to result 1 there (with resource rows) and 6 to result 2
        // (without). Copying a case from one handler to the other needs its number changed.
        switch (m->Result) {
            case 0:
                // Training reuses the construction event with other contents: the army's unique id
                // takes the building's place, ArmyId stands where a construction passes 0, and the
                // ship's id fills the echo. The type eAO_ARMY_TRAINING (3) tells subscribers which
                // meaning applies.
                KComm::KEventBuildStartConstruction.raise(
                    records::secondsBetweenAsInt(m->Training.StartTime, m->Training.EndTime), army,
                    m->ArmyId, KComm::eAO_ARMY_TRAINING, ship);
                break;
            case 7:
                KComm::KEventNotEnoughtResources.raise(missingResources(m->Required), 7,
                                                       m->Required.Gem, army,
                                                       KComm::eAO_ARMY_TRAINING, ship);
                break;
            case 6:
                KComm::KEventNotEnoughtResources.raise(noMissingResources(), 6, m->Required.Gem,
                                                       army, KComm::eAO_ARMY_TRAINING, ship);
                break;
            default:
                logError(*m);
                break;
        }
    }

    static void onTrainingFinished(KComm&,
                                   const Ptr<gen::notification::KTrainingFinishedNotify>& m) {
        KComm::KEventTrainingFinished.raise(textOf(m->ArmyUniqueId), textOf(m->ShipUniqueId),
                                            KComm::eAO_ARMY_TRAINING);
    }

    static void onFindOpponent(KComm&, const Ptr<gen::attack::KFindOpponentResponse>& m) {
        // The previous opponent is replaced as a whole whatever the result, and the number goes
        // out with the event so that the subscriber can judge it. The map is added later by
        // onOpponentMap.
        KPlayerData::currentOpponent.emplace(records::makeOpponent(*m));
        KComm::KEventFindOpponent.raise(m->Result);
    }

    static void onOpponentMap(KComm&, const Ptr<gen::attack::KGetOpponentMapResponse>& m) {
        // The map is joined to the opponent already stored by building a new KOpponent from both.
        // Changing the stored one in place would alter it under a reader on another thread that
        // still holds the pointer.
        KPlayerData::currentOpponent.update([&](const std::shared_ptr<const KOpponent>& current) {
            return std::make_shared<const KOpponent>(records::withOpponentMap(current, m));
        });
        KComm::KEventOpponentMap.raise();
    }

    static void onArmy(KComm& comm, const Ptr<gen::attack::KGetArmyResponse>& m) {
        // Published whole: a reader never sees a half-filled army.
        comm.attackUnits.emplace(records::makeAttackUnits(m));
        // The event has no arguments, so subscribers read the army from attackUnits; raising it
        // before the line above would show them the previous army or null.
        KComm::KEventGetArmy.raise();
    }

    static void onAttackState(KComm&, const Ptr<gen::attack::KReportAttackStateResponse>& m) {
        KComm::KEventReportAttackState.raise(
            std::make_shared<const KReportStateResponse>(records::makeReportState(m)));
    }

    static void onStartAttack(KComm&, const Ptr<gen::attack::KStartAttackResponse>& m) {
        // The result goes with the window: the battle ignores a start the server refused.
        auto start =
            std::make_shared<const KAttackStart>(KAttackStart{m->StartTime, m->EndTime, m->Result});
        // The attack's window travels only in this event and is stored nowhere here, so a
        // subscriber that attaches later does not get it. What raise returns decides only which
        // line is logged.
        if (KComm::KEventFStartAttack.raise(start))
            engine::Log::info("KEventFStartAttack DONE");
        else
            engine::Log::info("EVENT NULL!!!");
    }

    static void onQuitAttack(KComm&, const Ptr<gen::attack::KQuitAttackResponse>&) {
        KComm::KEventQuitAttack.raise();
    }

    static void onEndAttack(KComm&, const Ptr<gen::notification::KEndAttackNotify>& m) {
        KComm::KEventEndAttackReport.raise(
            std::make_shared<const KEndAttackReport>(records::makeEndAttackReport(m)));
    }

    static void onUnitsInShips(KComm&, const Ptr<gen::attacker::KGetUnitCountInShipsResponse>& m) {
        // An answer without ships raises nothing, so subscribers can count on at least one entry.
        // The watchdog is returned to online even then, because the row does that before this
        // handler runs.
        if (!m->Ships.empty())
            KComm::KEventGetShipData.raise(listOf(m, m->Ships));
    }

    static void onAttackOnBaseFinished(KComm&,
                                       const Ptr<gen::notification::KAttackFinishedNotify>&) {
        KComm::KEventUnderAttackFinished.raise();
    }

    // Shares its event with onStartAttack, so the battle needs one subscription for both ways an
    // attack can begin. It must cope with a second raise if an answer and a notification both
    // arrive.
    static void onAttackStarted(KComm&, const Ptr<gen::notification::KStartAttackNotify>& m) {
        // The server started the attack itself: a start without a failure.
        KComm::KEventFStartAttack.raise(
            std::make_shared<const KAttackStart>(KAttackStart{m->StartTime, m->EndTime, 0}));
    }

    // Messages that only return the watchdog to online.
    template <class M>
    static void nothingMore(KComm&, const Ptr<M>&) {}

    // clang-format off
using Table = kcomm_dispatch::DispatchTable<net::DeliveredMessages,
    On<net::CreateSessionResponse, onSessionCreated, Online::No>,
    On<net::ReconnectResponse, onSessionResumed, Online::No>,
    On<net::LocalError, onLocalError, Online::No>,
    // town side
    On<gen::login::KLoginResponse, onLogin, Online::No>,
    On<gen::getdatabase::KGetKorvelinDatabaseResponse, onDatabase, Online::Yes>,
    On<gen::getusermap::KGetUserMapResponse, onUserMap, Online::Yes>,
    On<gen::getdatabase::KGetKorvelinBuildingByIDResponse, onBuildingById, Online::Yes>,
    On<gen::getshop::KGetShopResponse, onShop, Online::Yes>,
    On<gen::getdatabase::KGetBuildingInfoByIdResponse, onBuildingInfo, Online::Yes>,
    On<gen::construction::KStartConstructionResponse, onStartConstruction, Online::Yes>,
    On<gen::construction::KAbortConstructionResponse, onAbortConstruction, Online::Yes>,
    On<gen::construction::KSpeedUpConstructionResponse, onSpeedUpConstruction, Online::Yes>,
    On<gen::notification::KConstructionFinishedNotify, onConstructionFinished, Online::Yes>,
    On<gen::notification::KUserDataChangedNotify, onUserDataChanged, Online::Yes>,
    On<gen::construction::KGetSUGemCountResponse, onSpeedUpPrice, Online::Yes>,
    On<gen::construction::KProductsHarvestResponse, onHarvest, Online::Yes>,
    On<gen::notification::KReachedProductsMilestoneNotify, onProductionMilestone, Online::No>,
    On<gen::getusermap::KChangePositionResponse,
       nothingMore<gen::getusermap::KChangePositionResponse>, Online::Yes>,
    On<gen::tutorial::KGetTutorialObjectResponse, onTutorialStep, Online::Yes>,
    On<gen::getusermap::KGetRankedUsersResponse, onRanking, Online::Yes>,
    On<gen::tutorial::KSetGenderResponse, nothingMore<gen::tutorial::KSetGenderResponse>,
       Online::Yes>,
    On<gen::getusermap::KGetListOfQuestsResponse, onQuestList, Online::Yes>,
    On<gen::tutorial::KSetNicknameResponse, onSetNickname, Online::Yes>,
    On<gen::notification::KQuestCompletedNotify, onQuestCompleted, Online::No>,
    On<gen::getusermap::KClaimQuestRewardResponse, onClaimReward, Online::Yes>,
    // battle side
    On<gen::attacker::KGetListOfAttackerObjectsResponse, onAttackerObjects, Online::Yes>,
    On<gen::attacker::KGetDefaultAttackerInfoResponse, onAttackerInfo, Online::Yes>,
    On<gen::attacker::KGetUpgradeAttackerInfoResponse, onAttackerUpgradeInfo, Online::Yes>,
    On<gen::attacker::KGetCurrentArmiesResponse, onCurrentArmies, currentArmiesArrived>,
    On<gen::attacker::KGetListOfArmiesResponse, onArmyList, Online::Yes>,
    On<gen::attacker::KStartTrainingResponse, onStartTraining, Online::Yes>,
    On<gen::notification::KTrainingFinishedNotify, onTrainingFinished, Online::Yes>,
    On<gen::attack::KFindOpponentResponse, onFindOpponent, Online::Yes>,
    On<gen::attack::KGetOpponentMapResponse, onOpponentMap, Online::Yes>,
    On<gen::attack::KGetArmyResponse, onArmy, Online::Yes>,
    On<gen::attack::KReportAttackStateResponse, onAttackState, Online::Yes>,
    On<gen::attack::KStartAttackResponse, onStartAttack, Online::Yes>,
    On<gen::attack::KQuitAttackResponse, onQuitAttack, Online::Yes>,
    On<gen::notification::KEndAttackNotify, onEndAttack, Online::Yes>,
    On<gen::attacker::KGetUnitCountInShipsResponse, onUnitsInShips, Online::Yes>,
    On<gen::notification::KAttackFinishedNotify, onAttackOnBaseFinished, Online::No>,
    On<gen::notification::KStartAttackNotify, onAttackStarted, Online::Yes>>;
    // clang-format on
};

// Entry point for the subscription made in initServer, which locks its weak pointer first, so this
// object stays alive until the call returns.
void KComm::KMessageRecieved(const net::KMessagePtr& message) {
    // The table reads the message's number without a check of its own, so null has to stop here.
    if (!message)
        return;
    // Only an answer ends the wait for the request last sent: a notification, the library's
    // session answers and its local error (an unknown kind, a root that is no object) leave it
    // to be sent again after a resume.
    if (dynamic_cast<const net::KResponseMessage*>(message.get()) != nullptr)
        lastMessage_.reset();
    // Must come after the reset above. A handler may send a request of its own, as onCurrentArmies
    // does for result 2, and that request becomes the new lastMessage; a reset after the handler
    // would wipe it, and it could not be sent again after a resume.
    dispatch(message);
}

// kcomm.h only declares Dispatcher, so its table can be used only below its definition in this
// file. Handlers and rows can therefore change without a change to the header.
void KComm::dispatch(const net::KMessagePtr& message) {
    Dispatcher::Table::dispatch(*this, message);
}
