#pragma once
// The registry that turns a recognised root key into its message object.
//
// A message class M is registered with one line in net/messages/town/registrations.cpp or
// net/messages/battle/registrations.cpp:
//
//     AddResponseMessage<KLoginResponse>(list,
//     KResponseMessageTypes::eMessageTypes::loginResponse);
//
// M needs a constructor `explicit M(const JsonValue& json)` taking the value under its root key
// (see net/messages/json_reader.h for the reading rules). The receive path calls a factory only
// for the member whose name it found as a non-null root key.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

template <class A, class B>
struct Pair {
    A First;
    B Second;
};

// (root key, parsed JSON root): First names the member, Second is the whole parsed object.
using ResponsePair = Pair<std::string_view, JsonValue>;
using ResponseMessageFactory = std::function<KMessagePtr(const ResponsePair&)>;
using ResponseMessageList = std::map<std::int32_t, ResponseMessageFactory>;

template <class M>
void AddResponseMessage(ResponseMessageList& list, KResponseMessageTypes::eMessageTypes type) {
    list[static_cast<std::int32_t>(type)] = [](const ResponsePair& pair) -> KMessagePtr {
        return std::make_shared<const M>(pair.Second.child(pair.First));
    };
}

// Defined next to the town-side and battle-side message classes.
void registerTownMessages(ResponseMessageList& list);
void registerBattleMessages(ResponseMessageList& list);

// A full registry: every member from 12 to 50 that has a message class.
ResponseMessageList BuildResponseMessageList();

}  // namespace KorvelinGameComm
