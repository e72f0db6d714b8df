#pragma once
// KOpponent: the opponent of the current attack or view, kept in KPlayerData::currentOpponent.
// The find-opponent answer makes a new one; the opponent-map answer publishes a copy of the
// current one with the map's fields (record_builders.h). Plain public fields.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/player/published.h"
#include "net/messages/battle/attack_messages.h"

struct KOpponent {
    using OpponentBuilding = KorvelinGameComm::protocol::messages::generic::attack::
        KGetOpponentMapResponseJsonTypes::OpponentBuilding;
    using OpponentData = KorvelinGameComm::protocol::messages::generic::attack::
        KGetOpponentMapResponseJsonTypes::OpponentData;

    // Opponent's player id.
    int i_ID = 0;
    std::string s_Name;
    // What the attack costs.
    int i_AttackCost = 0;
    // Gem price of the resources the player lacks to pay for the attack.
    int i_Gem = 0;
    // The resources the player lacks: one [resource type, amount] per entry.
    std::vector<std::vector<int>> l_resources;
    // The opponent's base (empty until the opponent map arrives, never null).
    SharedList<OpponentBuilding> buildings = emptyList<OpponentBuilding>();
    // The opponent player with the resources to be won; null until the opponent map arrives.
    std::shared_ptr<const OpponentData> data;
    // The attack window, unix seconds.
    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    // When the lobby countdown ends, unix seconds.
    std::uint64_t lobbyTime = 0;
};
