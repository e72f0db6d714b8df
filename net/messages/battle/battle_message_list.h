#pragma once
// The battle side's received messages, one class per line; the registry makes one factory for
// each (net/messages/response_registry.h).
#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/attacker_info_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/battle/ship_army_messages.h"
#include "net/messages/message_list.h"

namespace KorvelinGameComm {

namespace battle_messages {
namespace g = protocol::messages::generic;

// clang-format off
using BattleMessages = MessageList<
    g::attacker::KGetListOfAttackerObjectsResponse,
    g::attacker::KGetDefaultAttackerInfoResponse,
    g::attacker::KGetUpgradeAttackerInfoResponse,
    g::attacker::KGetCurrentArmiesResponse,
    g::attacker::KGetListOfArmiesResponse,
    g::attacker::KStartTrainingResponse,
    g::notification::KTrainingFinishedNotify,
    g::attack::KFindOpponentResponse,
    g::attack::KGetOpponentMapResponse,
    g::attack::KGetArmyResponse,
    g::attack::KReportAttackStateResponse,
    g::attack::KStartAttackResponse,
    g::attack::KQuitAttackResponse,
    g::notification::KEndAttackNotify,
    g::attacker::KGetUnitCountInShipsResponse,
    g::notification::KAttackFinishedNotify,
    g::notification::KStartAttackNotify>;
// clang-format on

}  // namespace battle_messages

using battle_messages::BattleMessages;

}  // namespace KorvelinGameComm
