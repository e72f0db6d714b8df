#pragma once
// Every JSON message the library builds from a received root key: the town side's and the
// battle side's lists together. Adding a message is one line in its side's list (and the class,
// which names its number and root key); the registry and the game's dispatch table follow from
// the lists, and the checks below and in the dispatch table keep them whole.
#include "net/messages/battle/battle_message_list.h"
#include "net/messages/message_list.h"
#include "net/messages/town/town_message_list.h"

namespace KorvelinGameComm {

using ReceivedMessages = JoinMessageLists<TownMessages, BattleMessages>;

namespace received_messages_check {

// One class per number from 12 to 50, each under its own name.
template <class... M>
constexpr bool coversLoginToClaimReward(MessageList<M...>) {
    constexpr auto first =
        static_cast<std::int32_t>(KResponseMessageTypes::eMessageTypes::loginResponse);
    constexpr auto last =
        static_cast<std::int32_t>(KResponseMessageTypes::eMessageTypes::claimQuestRewardResponse);
    return sizeof...(M) == static_cast<std::size_t>(last - first + 1) &&
           ((kindOf<M>() >= first && kindOf<M>() <= last) && ...);
}

static_assert(kindsAreUnique(ReceivedMessages{}), "two message classes carry the same number");
static_assert(rootKeysMatchKinds(ReceivedMessages{}),
              "a message class's root key is not the name of its number");
static_assert(coversLoginToClaimReward(ReceivedMessages{}),
              "every number from loginResponse to claimQuestRewardResponse needs one class");

}  // namespace received_messages_check

}  // namespace KorvelinGameComm
