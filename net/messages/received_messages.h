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

// One class for every member from loginResponse on (the ones before it are no JSON messages
// the library builds), each under its own name.
template <class... M>
constexpr bool coversEveryMemberFromLogin(MessageList<M...>) {
    constexpr auto first =
        static_cast<std::int32_t>(KResponseMessageTypes::eMessageTypes::loginResponse);
    std::size_t members = 0;
    for (const auto& member : KResponseMessageTypes::kMembers) {
        members += static_cast<std::int32_t>(member.type) >= first ? 1 : 0;
    }
    return sizeof...(M) == members && ((kindOf<M>() >= first) && ...);
}

static_assert(kindsAreUnique(ReceivedMessages{}), "two message classes carry the same number");
static_assert(rootKeysMatchKinds(ReceivedMessages{}),
              "a message class's root key is not the name of its number");
static_assert(coversEveryMemberFromLogin(ReceivedMessages{}),
              "every member from loginResponse on needs exactly one class");

}  // namespace received_messages_check

}  // namespace KorvelinGameComm
