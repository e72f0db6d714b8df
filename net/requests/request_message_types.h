#pragma once
// The request numbers: the MESSAGETYPE of every request the game sends. The protocol engine looks
// a request's number up in the request registry (request_registry.h) to turn it into its text.
#include <cstdint>

namespace KorvelinGameComm {

enum RequestMessageTypes : std::int32_t {
    LOGIN_REQ = 0,
    GET_DB_REQ = 1,
    GET_USER_MAP = 2,
    GET_BUILDING_BY_ID = 3,
    GET_SHOP_REQ = 4,
    GET_BUILDING_INFO_BY_ID = 5,
    START_CONSTRUCTION = 6,
    ABORT_CONSTRUCTION = 7,
    SPEED_UP_CONSTRUCTION = 8,
    GET_SU_GEM_COUNT = 9,
    PRODUCTS_HARVEST = 10,
    CHANGE_POS = 11,
    GET_BARRIERS = 12,  // no request class: the protocol refuses it
    GET_ATTACKER_OBJECTS = 13,
    GET_DEFAULT_ATTACKER_INFO = 14,
    GET_UPGRADE_ATTACKER_INFO = 15,
    GET_CURRENT_ARMIES = 16,
    GET_LIST_OF_ARMIES = 17,
    STRAT_TRAINING = 18,
    FIND_OPPONENT = 19,
    GET_OPPONENT_MAP = 20,
    GET_ARMY = 21,
    REPORT_STATE = 22,
    START_ATTACK = 23,
    QUIT_ATTACK = 24,
    GET_TUTORIAL = 25,
    GET_UNIT_COUNT = 26,
    GET_RANKED_USERS = 27,
    SET_GENDER = 28,
    SET_NICKNAME = 29,
    GET_LIST_OF_QUESTS = 30,
    CLAIM_QUEST_REWARD = 31,
    TEST_REQ = 33,  // no request class: the protocol refuses it
};

}  // namespace KorvelinGameComm
