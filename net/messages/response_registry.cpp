/*
 * Fills factory maps from the town, battle and joined lists; entries are assigned by number, so
 * registering a list twice leaves the same map.
 */
#include "net/messages/response_registry.h"

#include "net/messages/received_messages.h"

namespace KorvelinGameComm {

void registerTownMessages(ResponseMessageList& list) {
    AddResponseMessages(list, TownMessages{});
}

void registerBattleMessages(ResponseMessageList& list) {
    AddResponseMessages(list, BattleMessages{});
}

ResponseMessageList BuildResponseMessageList() {
    ResponseMessageList list;
    AddResponseMessages(list, ReceivedMessages{});
    return list;
}

}  // namespace KorvelinGameComm
