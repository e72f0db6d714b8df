#pragma once
// Records of an attack: the army the server assigns, the attack window and one battle report.
#include <cstdint>
#include <string>

#include "client/player/published.h"
#include "net/messages/battle/attack_messages.h"

// The attack army as the get-army answer sent it (KCommManager::KGetAttackUnits).
struct KAttackUnits {
    using Ship =
        KorvelinGameComm::protocol::messages::generic::attack::KGetArmyResponseJsonTypes::Ship;
    using Army =
        KorvelinGameComm::protocol::messages::generic::attack::KGetArmyResponseJsonTypes::Army;
    using Skill =
        KorvelinGameComm::protocol::messages::generic::attack::KGetArmyResponseJsonTypes::Skill;
    // Empty (never null) when the answer carried none.
    SharedList<Ship> l_ships = emptyList<Ship>();
    SharedList<Army> l_armies = emptyList<Army>();
    SharedList<Skill> l_skills = emptyList<Skill>();
    // The starting energy.
    int i_skillPoints = 0;
};

// The attack window, unix seconds (UTC), and the server's result for the start: 0 the attack
// runs; any other value is a start the server refused (its window is then not to be used).
// The start-attack notification always carries 0.
struct KAttackStart {
    std::uint64_t startTime = 0;
    std::uint64_t endTime = 0;
    std::int32_t result = 0;
};

// One battle event for KCommManager::reportAttackState: one flag set with its id.
struct KAttackReport {
    bool useSkill = false;
    bool destroyUnit = false;
    bool destroyBuilding = false;
    std::string skill_uniqeid;
    // The lost unit's ship unique id.
    std::string unit_uniqeid;
    std::string building_uniqeid;
};
