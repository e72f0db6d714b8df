#pragma once
// Requests of an attack: opponent, army, state reports, start and quit.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KFindOpponentRequestJsonTypes {

class FindOpponentRequest {
  public:
    bool WithGem() const { return m_WithGem; }
    void WithGem(bool value) { m_WithGem = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    bool m_WithGem = false;
};

}  // namespace KFindOpponentRequestJsonTypes

// FIND_OPPONENT, root key "findOpponentRequest".
class KFindOpponentRequest final
    : public KRequest<KFindOpponentRequestJsonTypes::FindOpponentRequest> {
  public:
    KFindOpponentRequest() : KRequest(FIND_OPPONENT, "findOpponentRequest") {}
    // The copy shares other's record.
    KFindOpponentRequest(const KFindOpponentRequest& other) = default;

    KFindOpponentRequestJsonTypes::FindOpponentRequest& FindOpponentRequest() { return record(); }
    const KFindOpponentRequestJsonTypes::FindOpponentRequest& FindOpponentRequest() const {
        return record();
    }
};

namespace KGetOpponentMapRequestJsonTypes {

class GetOpponentMapRequest {
  public:
    std::int32_t OpponentId() const { return m_OpponentId; }
    void OpponentId(std::int32_t value) { m_OpponentId = value; }
    bool IsView() const { return m_IsView; }
    void IsView(bool value) { m_IsView = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_OpponentId = 0;
    bool m_IsView = false;
};

}  // namespace KGetOpponentMapRequestJsonTypes

// GET_OPPONENT_MAP, root key "getOpponentMapRequest".
class KGetOpponentMapRequest final
    : public KRequest<KGetOpponentMapRequestJsonTypes::GetOpponentMapRequest> {
  public:
    KGetOpponentMapRequest() : KRequest(GET_OPPONENT_MAP, "getOpponentMapRequest") {}
    // The copy shares other's record.
    KGetOpponentMapRequest(const KGetOpponentMapRequest& other) = default;

    KGetOpponentMapRequestJsonTypes::GetOpponentMapRequest& GetOpponentMapRequest() {
        return record();
    }
    const KGetOpponentMapRequestJsonTypes::GetOpponentMapRequest& GetOpponentMapRequest() const {
        return record();
    }
};

namespace KGetArmyRequestJsonTypes {

class GetArmyRequest {
  public:
    // The JSON object of the fields: {}.
    std::string ToString() const;
};

}  // namespace KGetArmyRequestJsonTypes

// GET_ARMY, root key "getArmyRequest".
class KGetArmyRequest final : public KRequest<KGetArmyRequestJsonTypes::GetArmyRequest> {
  public:
    KGetArmyRequest() : KRequest(GET_ARMY, "getArmyRequest") {}
    // The copy shares other's record.
    KGetArmyRequest(const KGetArmyRequest& other) = default;

    KGetArmyRequestJsonTypes::GetArmyRequest& GetArmyRequest() { return record(); }
    const KGetArmyRequestJsonTypes::GetArmyRequest& GetArmyRequest() const { return record(); }
};

namespace KReportAttackStateRequestJsonTypes {

class ReportSkill {
  public:
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueId;
};

class ReportUnit {
  public:
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueId;
};

class ReportBuilding {
  public:
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueId;
};

class ReportAttackStateRequest {
  public:
    bool UseSkill() const { return m_UseSkill; }
    void UseSkill(bool value) { m_UseSkill = value; }
    bool DestroyUnit() const { return m_DestroyUnit; }
    void DestroyUnit(bool value) { m_DestroyUnit = value; }
    bool DestroyBuilding() const { return m_DestroyBuilding; }
    void DestroyBuilding(bool value) { m_DestroyBuilding = value; }
    KReportAttackStateRequestJsonTypes::ReportSkill& Skill() { return m_Skill; }
    const KReportAttackStateRequestJsonTypes::ReportSkill& Skill() const { return m_Skill; }
    KReportAttackStateRequestJsonTypes::ReportUnit& Unit() { return m_Unit; }
    const KReportAttackStateRequestJsonTypes::ReportUnit& Unit() const { return m_Unit; }
    KReportAttackStateRequestJsonTypes::ReportBuilding& Building() { return m_Building; }
    const KReportAttackStateRequestJsonTypes::ReportBuilding& Building() const {
        return m_Building;
    }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    bool m_UseSkill = false;
    bool m_DestroyUnit = false;
    bool m_DestroyBuilding = false;
    KReportAttackStateRequestJsonTypes::ReportSkill m_Skill;
    KReportAttackStateRequestJsonTypes::ReportUnit m_Unit;
    KReportAttackStateRequestJsonTypes::ReportBuilding m_Building;
};

}  // namespace KReportAttackStateRequestJsonTypes

// REPORT_STATE, root key "reportAttackStateRequest".
class KReportAttackStateRequest final
    : public KRequest<KReportAttackStateRequestJsonTypes::ReportAttackStateRequest> {
  public:
    KReportAttackStateRequest() : KRequest(REPORT_STATE, "reportAttackStateRequest") {}
    // The copy shares other's record.
    KReportAttackStateRequest(const KReportAttackStateRequest& other) = default;

    KReportAttackStateRequestJsonTypes::ReportAttackStateRequest& ReportAttackStateRequest() {
        return record();
    }
    const KReportAttackStateRequestJsonTypes::ReportAttackStateRequest& ReportAttackStateRequest()
        const {
        return record();
    }
};

namespace KStartAttackRequestJsonTypes {

class StartAttackRequest {
  public:
    // The JSON object of the fields: {}.
    std::string ToString() const;
};

}  // namespace KStartAttackRequestJsonTypes

// START_ATTACK, root key "startAttackRequest".
class KStartAttackRequest final
    : public KRequest<KStartAttackRequestJsonTypes::StartAttackRequest> {
  public:
    KStartAttackRequest() : KRequest(START_ATTACK, "startAttackRequest") {}
    // The copy shares other's record.
    KStartAttackRequest(const KStartAttackRequest& other) = default;

    KStartAttackRequestJsonTypes::StartAttackRequest& StartAttackRequest() { return record(); }
    const KStartAttackRequestJsonTypes::StartAttackRequest& StartAttackRequest() const {
        return record();
    }
};

namespace KQuitAttackRequestJsonTypes {

class QuitAttackRequest {
  public:
    // The JSON object of the fields: {}.
    std::string ToString() const;
};

}  // namespace KQuitAttackRequestJsonTypes

// QUIT_ATTACK, root key "quitAttackRequest".
class KQuitAttackRequest final : public KRequest<KQuitAttackRequestJsonTypes::QuitAttackRequest> {
  public:
    KQuitAttackRequest() : KRequest(QUIT_ATTACK, "quitAttackRequest") {}
    // The copy shares other's record.
    KQuitAttackRequest(const KQuitAttackRequest& other) = default;

    KQuitAttackRequestJsonTypes::QuitAttackRequest& QuitAttackRequest() { return record(); }
    const KQuitAttackRequestJsonTypes::QuitAttackRequest& QuitAttackRequest() const {
        return record();
    }
};

}  // namespace KorvelinGameComm
