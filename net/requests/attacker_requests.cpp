/*
 * Writes the records about attackers, armies and training as JSON objects, with a field left unset
 * going out at its default value.
 */
#include "net/requests/attacker_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KGetListOfAttackerObjectsRequestJsonTypes::GetListOfAttackerObjectsRequest::ToString()
    const {
    return JsonObjectText().Int("type", m_Type).Finish();
}

// The key is spelled "uniqueId" although the member is m_UniqueID; the key is what goes into the
// text.
std::string KGetDefaultAttackerInfoRequestJsonTypes::GetDefaultAttackerInfoRequest::ToString()
    const {
    return JsonObjectText().Text("uniqueId", m_UniqueID).Int("type", m_Type).Finish();
}

// Gives the same keys as GetDefaultAttackerInfoRequest, so the object alone does not tell the two
// apart; the message type and root key do.
std::string KGetUpgradeAttackerInfoRequestJsonTypes::GetUpgradeAttackerInfoRequest::ToString()
    const {
    return JsonObjectText().Text("uniqueId", m_UniqueID).Int("type", m_Type).Finish();
}

std::string KGetCurrentArmiesRequestJsonTypes::GetCurrentArmiesRequest::ToString() const {
    return JsonObjectText().Text("shipUniqueId", m_ShipUniqueId).Finish();
}

std::string KGetListOfArmiesRequestJsonTypes::GetListOfArmiesRequest::ToString() const {
    return JsonObjectText().Text("shipUniqueId", m_ShipUniqueId).Finish();
}

// m_TrainMaxTrainable has no setter, yet its key is still written last.
std::string KStartTrainingRequestJsonTypes::StartTrainingRequest::ToString() const {
    return JsonObjectText()
        .Text("shipUniqueId", m_ShipUniqueId)
        .Bool("withGem", m_WithGem)
        .Int("armyId", m_ArmyId)
        .Bool("trainMaxTrainable", m_TrainMaxTrainable)
        .Finish();
}

std::string KGetUnitCountInShipsRequestJsonTypes::GetUnitCountInShipsRequest::ToString() const {
    return "{}";
}

}  // namespace KorvelinGameComm
