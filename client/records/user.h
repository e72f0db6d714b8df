#pragma once
// User: the player's data as one record, built from the user-map answer and from every
// user-data-changed notification (record_builders.h), handed to the resource counters and the
// town. Plain public fields; once handed out, a User is not changed (share it as
// std::shared_ptr<const User>).
#include <memory>
#include <string>

#include "client/player/published.h"
#include "net/messages/shared_records.h"
#include "net/messages/town/user_map_response.h"

struct User {
    using Gold = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Gold;
    using Wood = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Wood;
    using Stone = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Stone;
    using Iron = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Iron;
    using Building = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Building;

    // Not filled from the server.
    std::string name;
    int CurrentLvl = 0;
    // Experience at which the level began.
    int StartXP = 0;
    int CurrentXP = 0;
    // Experience at which the next level begins.
    int MaxXP = 0;
    int Gem = 0;
    // Price of finding an opponent.
    int attackCost = 0;
    // Amount and storage limit of each resource; null when the message had no entry of that
    // type.
    std::shared_ptr<const Gold> UserGold;
    std::shared_ptr<const Wood> UserWood;
    std::shared_ptr<const Stone> UserStone;
    std::shared_ptr<const Iron> UserIron;
    int VictoryCups = 0;
    // Not filled from the server.
    int DragonSex = -1;
    // The town's buildings (user map only; empty from the notification, never null).
    SharedList<Building> buildings = emptyList<Building>();
    // The town hall can be upgraded (notification only; false from the user map).
    bool CanUpgradeCapitolium = false;
};
