/*
 * Fills the caller's ResponseMessageList with the battle messages, one AddResponseMessage call per
 * class. Each call ties a class, as the template argument, to the enumerator of its message type.
 * The same classes, in the same order, make up BattleMessages in battle_message_list.h, so a new
 * battle message has to be entered in both places.
 */
#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/attacker_info_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/battle/ship_army_messages.h"
#include "net/messages/response_registry.h"

namespace KorvelinGameComm {

// Answers and notifications are added to one list by the same template, although only the answers
// derive from KResponseMessage; what they share is the KMessage base.
void registerBattleMessages(ResponseMessageList& list) {
    namespace generic = protocol::messages::generic;
    using T = KResponseMessageTypes::eMessageTypes;

    // The enumerator has to equal the class's own kKind. The constructor passes kKind to its base,
    // so with another value here the registered type would differ from the one the built message
    // carries.
    AddResponseMessage<generic::attacker::KGetListOfAttackerObjectsResponse>(
        list, T::getListOfAttackerObjectsResponse);
    AddResponseMessage<generic::attacker::KGetDefaultAttackerInfoResponse>(
        list, T::getDefaultAttackerInfoResponse);
    AddResponseMessage<generic::attacker::KGetUpgradeAttackerInfoResponse>(
        list, T::getUpgradeAttackerInfoResponse);
    AddResponseMessage<generic::attacker::KGetCurrentArmiesResponse>(list,
                                                                     T::getCurrentArmiesResponse);
    AddResponseMessage<generic::attacker::KGetListOfArmiesResponse>(list,
                                                                    T::getListOfArmiesResponse);
    AddResponseMessage<generic::attacker::KStartTrainingResponse>(list, T::startTrainingResponse);
    AddResponseMessage<generic::notification::KTrainingFinishedNotify>(list,
                                                                       T::trainingFinishedNotify);
    AddResponseMessage<generic::attack::KFindOpponentResponse>(list, T::findOpponentResponse);
    AddResponseMessage<generic::attack::KGetOpponentMapResponse>(list, T::getOpponentMapResponse);
    AddResponseMessage<generic::attack::KGetArmyResponse>(list, T::getArmyResponse);
    AddResponseMessage<generic::attack::KReportAttackStateResponse>(list,
                                                                    T::reportAttackStateResponse);
    AddResponseMessage<generic::attack::KStartAttackResponse>(list, T::startAttackResponse);
    AddResponseMessage<generic::attack::KQuitAttackResponse>(list, T::quitAttackResponse);
    AddResponseMessage<generic::notification::KEndAttackNotify>(list, T::endAttackNotify);
    // This answer belongs to the attacker scope although it stands among the notifications; its
    // place follows the order of BattleMessages.
    AddResponseMessage<generic::attacker::KGetUnitCountInShipsResponse>(
        list, T::getUnitCountInShipsResponse);
    AddResponseMessage<generic::notification::KAttackFinishedNotify>(list, T::attackFinishedNotify);
    AddResponseMessage<generic::notification::KStartAttackNotify>(list, T::startAttackNotify);
}

}  // namespace KorvelinGameComm
