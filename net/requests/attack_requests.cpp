/*
 * Turns the attack records into the text of their JSON objects. A record with fields chains one
 * call per field on a JsonObjectText and ends with Finish, so the order of the calls is the order
 * of the keys; records without fields return a fixed empty object.
 */
#include "net/requests/attack_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KFindOpponentRequestJsonTypes::FindOpponentRequest::ToString() const {
    return JsonObjectText().Bool("withGem", m_WithGem).Finish();
}

std::string KGetOpponentMapRequestJsonTypes::GetOpponentMapRequest::ToString() const {
    return JsonObjectText().Int("opponentId", m_OpponentId).Bool("isView", m_IsView).Finish();
}

std::string KGetArmyRequestJsonTypes::GetArmyRequest::ToString() const {
    return "{}";
}

std::string KReportAttackStateRequestJsonTypes::ReportSkill::ToString() const {
    return JsonObjectText().Text("uniqueId", m_UniqueId).Finish();
}

std::string KReportAttackStateRequestJsonTypes::ReportUnit::ToString() const {
    return JsonObjectText().Text("uniqueId", m_UniqueId).Finish();
}

std::string KReportAttackStateRequestJsonTypes::ReportBuilding::ToString() const {
    return JsonObjectText().Text("uniqueId", m_UniqueId).Finish();
}

// The nested records make their own text first and go in through Object, since they are already
// JSON and not plain strings. All three are written whatever the flags say: with only m_UseSkill
// set, "unit" and "building" are still sent, each with an empty uniqueId if none was set.
std::string KReportAttackStateRequestJsonTypes::ReportAttackStateRequest::ToString() const {
    return JsonObjectText()
        .Bool("useSkill", m_UseSkill)
        .Bool("destroyUnit", m_DestroyUnit)
        .Bool("destroyBuilding", m_DestroyBuilding)
        .Object("skill", m_Skill.ToString())
        .Object("unit", m_Unit.ToString())
        .Object("building", m_Building.ToString())
        .Finish();
}

std::string KStartAttackRequestJsonTypes::StartAttackRequest::ToString() const {
    return "{}";
}

std::string KQuitAttackRequestJsonTypes::QuitAttackRequest::ToString() const {
    return "{}";
}

}  // namespace KorvelinGameComm
