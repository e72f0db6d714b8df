#pragma once
// The registry that turns a recognised root key into its message object, built from the type
// lists of net/messages/received_messages.h: one factory per class, under the class's number.
//
// A message class M needs a constructor `explicit M(const JsonValue& json)` taking the value
// under its root key (see net/messages/json_reader.h for the reading rules) and the static
// members kKind and kRootKey (net/messages/message_list.h). The receive path calls a factory
// only for the member whose name it found as a non-null root key.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/message_list.h"
#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

template <class A, class B>
struct Pair {
    A First;
    B Second;
};

// (root key, parsed JSON root): First names the member, Second is the whole parsed object.
using ResponsePair = Pair<std::string_view, JsonValue>;
using ResponseMessageFactory = KMessagePtr (*)(const ResponsePair&);
using ResponseMessageList = std::map<std::int32_t, ResponseMessageFactory>;

// Builds an M from the value under the pair's root key.
template <class M>
KMessagePtr MakeResponseMessage(const ResponsePair& pair) {
    return std::make_shared<const M>(pair.Second.child(pair.First));
}

// One factory per class of the list, under the class's number.
template <class... M>
void AddResponseMessages(ResponseMessageList& list, MessageList<M...>) {
    static_assert(kindsAreUnique(MessageList<M...>{}), "two message classes carry one number");
    ((list[kindOf<M>()] = &MakeResponseMessage<M>), ...);
}

// The town side's and the battle side's factories.
void registerTownMessages(ResponseMessageList& list);
void registerBattleMessages(ResponseMessageList& list);

// A full registry: every member from 12 to 50 that has a message class.
ResponseMessageList BuildResponseMessageList();

}  // namespace KorvelinGameComm
