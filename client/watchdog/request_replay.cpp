/*
 * Splits request types into those that may be repeated and the rest, with the message overload
 * handing its MESSAGETYPE to the switch.
 */
#include "client/watchdog/request_replay.h"

#include "net/kmessage.h"
#include "net/requests/request_message_types.h"

bool IsReadOnlyRequest(std::int32_t requestType) {
    using namespace KorvelinGameComm;
    switch (requestType) {
        case GET_DB_REQ:
        case GET_USER_MAP:
        case GET_BUILDING_BY_ID:
        case GET_SHOP_REQ:
        case GET_BUILDING_INFO_BY_ID:
        case GET_SU_GEM_COUNT:
        case GET_ATTACKER_OBJECTS:
        case GET_DEFAULT_ATTACKER_INFO:
        case GET_UPGRADE_ATTACKER_INFO:
        case GET_CURRENT_ARMIES:
        case GET_LIST_OF_ARMIES:
        case GET_OPPONENT_MAP:
        case GET_ARMY:
        case GET_UNIT_COUNT:
        case GET_RANKED_USERS:
        case GET_LIST_OF_QUESTS:
            return true;
        // A type not listed above counts as changing state, so a new read request is not repeated
        // until it is added here.
        default:
            return false;
    }
}

bool IsReadOnlyRequest(const KorvelinGameComm::KMessage& request) {
    return IsReadOnlyRequest(request.MESSAGETYPE);
}
