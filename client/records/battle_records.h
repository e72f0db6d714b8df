#pragma once
// What the battle gets from the server during and after an attack.
#include <memory>

#include "client/player/published.h"
#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/shared_records.h"

// The attack-state answer to one report.
struct KReportStateResponse {
    using Skill = KorvelinGameComm::protocol::messages::generic::attack::
        KReportAttackStateResponseJsonTypes::Skill;
    // Energy after the report.
    int energy = 0;
    // The reported skill with its next price; null when the answer named none.
    std::shared_ptr<const Skill> skill;
    int starCount = 0;
    // Destruction, percent.
    int progress = 0;
};

// The end-of-attack notification.
struct KEndAttackReport {
    using Material = KorvelinGameComm::protocol::messages::generic::getdatabase::
        KGetKorvelinDatabaseResponseJsonTypes::Material;
    using DestroyedUnit = KorvelinGameComm::protocol::messages::generic::notification::
        KEndAttackNotifyJsonTypes::DestroyedUnit;
    int i_starCount = 0;
    int i_cupCount = 10;
    bool isWin = false;
    // Loot; empty (never null) when the notification carried none.
    SharedList<Material> l_resources = emptyList<Material>();
    // Units lost; empty (never null) when the notification carried none.
    SharedList<DestroyedUnit> l_destroyedUnits = emptyList<DestroyedUnit>();
};
