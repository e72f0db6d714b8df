#pragma once
// Building the client's records from received messages, as the reply dispatcher hands them on.
//
// Every builder returns a complete record; publish it only afterwards (published.h). Lists and
// records taken from a message point into it (the record keeps the message alive); a list the
// message did not carry becomes an empty list, never null, so no handler reads a null list
// as data.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/records/battle_records.h"
#include "client/records/kopponent.h"
#include "client/records/login_records.h"
#include "client/records/ranking_quest_records.h"
#include "client/records/user.h"
#include "client/types/attack_records.h"
#include "client/types/tutorial_object.h"
#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/shared_records.h"
#include "net/messages/town/quest_responses.h"
#include "net/messages/town/ranked_users_response.h"
#include "net/messages/town/town_notifications.h"
#include "net/messages/town/tutorial_responses.h"
#include "net/messages/town/user_map_response.h"

namespace records {

namespace msg = KorvelinGameComm::protocol::messages::generic;

// later - earlier in seconds, signed (a time in the past gives a negative difference, not a
// huge unsigned one).
std::int64_t secondsBetween(std::uint64_t earlier, std::uint64_t later);

// The same difference as an int, saturated at the int range.
int secondsBetweenAsInt(std::uint64_t earlier, std::uint64_t later);

// [resource type, amount] for each missing resource, in the answer's order.
std::vector<std::vector<int>> missingResources(
    const msg::construction::KStartConstructionResponseJsonTypes::Required& required);

// The user-map answer: level, experience, gems, attack cost, the four resources, the
// buildings and the cups; CanUpgradeCapitolium stays false.
User makeUser(const std::shared_ptr<const msg::getusermap::KGetUserMapResponse>& map);
// The user-data-changed notification: the same without buildings (an empty list), with
// CanUpgradeCapitolium.
User makeUser(const msg::notification::KUserDataChangedNotify& changed);

// The log-in answer with result 1: seconds from nowSeconds (whole unix seconds) until the
// attack ends, negative when it has ended already.
KUnderAttack makeUnderAttack(std::uint64_t attackEndTime, std::uint64_t nowSeconds);

// A new opponent from the find-opponent answer (any result): id, cost, lobby end and, without
// "required", no missing gems and an empty list of missing resources.
KOpponent makeOpponent(const msg::attack::KFindOpponentResponse& found);
// current (or a new opponent when null) with the opponent map's id, name, attack window,
// buildings and player data; the other fields are kept.
KOpponent withOpponentMap(const std::shared_ptr<const KOpponent>& current,
                          const std::shared_ptr<const msg::attack::KGetOpponentMapResponse>& map);

KAttackUnits makeAttackUnits(const std::shared_ptr<const msg::attack::KGetArmyResponse>& army);
KReportStateResponse makeReportState(
    const std::shared_ptr<const msg::attack::KReportAttackStateResponse>& report);
KEndAttackReport makeEndAttackReport(
    const std::shared_ptr<const msg::notification::KEndAttackNotify>& end);
KRankedUsers makeRankedUsers(
    const std::shared_ptr<const msg::getusermap::KGetRankedUsersResponse>& ranking);
KQuestData makeQuestData(
    const std::shared_ptr<const msg::getusermap::KGetListOfQuestsResponse>& quests);
TutorialObject makeTutorialObject(const msg::tutorial::KGetTutorialObjectResponse& step);

// A list the message may not carry, as a shared list into the message (empty when absent).
template <class T, class Owner>
SharedList<T> listOf(const std::shared_ptr<Owner>& owner,
                     const std::optional<std::vector<T>>& list) {
    return list ? SharedList<T>(owner, &*list) : emptyList<T>();
}
template <class T, class Owner>
SharedList<T> listOf(const std::shared_ptr<Owner>& owner, const std::vector<T>& list) {
    return SharedList<T>(owner, &list);
}

}  // namespace records
