#pragma once
// Requests about unit and skill kinds, ships' armies and training.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KGetListOfAttackerObjectsRequestJsonTypes {

class GetListOfAttackerObjectsRequest {
  public:
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_Type = 0;
};

}  // namespace KGetListOfAttackerObjectsRequestJsonTypes

// GET_ATTACKER_OBJECTS, root key "getListOfAttackerObjectsRequest".
class KGetListOfAttackerObjectsRequest final
    : public KRequest<KGetListOfAttackerObjectsRequestJsonTypes::GetListOfAttackerObjectsRequest> {
  public:
    KGetListOfAttackerObjectsRequest()
        : KRequest(GET_ATTACKER_OBJECTS, "getListOfAttackerObjectsRequest") {}
    // The copy shares other's record.
    KGetListOfAttackerObjectsRequest(const KGetListOfAttackerObjectsRequest& other) = default;

    KGetListOfAttackerObjectsRequestJsonTypes::GetListOfAttackerObjectsRequest&
    GetListOfAttackerObjectsRequest() {
        return record();
    }
    const KGetListOfAttackerObjectsRequestJsonTypes::GetListOfAttackerObjectsRequest&
    GetListOfAttackerObjectsRequest() const {
        return record();
    }
};

namespace KGetDefaultAttackerInfoRequestJsonTypes {

class GetDefaultAttackerInfoRequest {
  public:
    const std::string& UniqueID() const { return m_UniqueID; }
    void UniqueID(std::string value) { m_UniqueID = std::move(value); }
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueID;
    std::int32_t m_Type = 0;
};

}  // namespace KGetDefaultAttackerInfoRequestJsonTypes

// GET_DEFAULT_ATTACKER_INFO, root key "getDefaultAttackerInfoRequest".
class KGetDefaultAttackerInfoRequest final
    : public KRequest<KGetDefaultAttackerInfoRequestJsonTypes::GetDefaultAttackerInfoRequest> {
  public:
    KGetDefaultAttackerInfoRequest()
        : KRequest(GET_DEFAULT_ATTACKER_INFO, "getDefaultAttackerInfoRequest") {}
    // The copy shares other's record.
    KGetDefaultAttackerInfoRequest(const KGetDefaultAttackerInfoRequest& other) = default;

    KGetDefaultAttackerInfoRequestJsonTypes::GetDefaultAttackerInfoRequest&
    GetDefaultAttackerInfoRequest() {
        return record();
    }
    const KGetDefaultAttackerInfoRequestJsonTypes::GetDefaultAttackerInfoRequest&
    GetDefaultAttackerInfoRequest() const {
        return record();
    }
};

namespace KGetUpgradeAttackerInfoRequestJsonTypes {

class GetUpgradeAttackerInfoRequest {
  public:
    const std::string& UniqueID() const { return m_UniqueID; }
    void UniqueID(std::string value) { m_UniqueID = std::move(value); }
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueID;
    std::int32_t m_Type = 0;
};

}  // namespace KGetUpgradeAttackerInfoRequestJsonTypes

// GET_UPGRADE_ATTACKER_INFO, root key "getUpgradeAttackerInfoRequest".
class KGetUpgradeAttackerInfoRequest final
    : public KRequest<KGetUpgradeAttackerInfoRequestJsonTypes::GetUpgradeAttackerInfoRequest> {
  public:
    KGetUpgradeAttackerInfoRequest()
        : KRequest(GET_UPGRADE_ATTACKER_INFO, "getUpgradeAttackerInfoRequest") {}
    // The copy shares other's record.
    KGetUpgradeAttackerInfoRequest(const KGetUpgradeAttackerInfoRequest& other) = default;

    KGetUpgradeAttackerInfoRequestJsonTypes::GetUpgradeAttackerInfoRequest&
    GetUpgradeAttackerInfoRequest() {
        return record();
    }
    const KGetUpgradeAttackerInfoRequestJsonTypes::GetUpgradeAttackerInfoRequest&
    GetUpgradeAttackerInfoRequest() const {
        return record();
    }
};

namespace KGetCurrentArmiesRequestJsonTypes {

class GetCurrentArmiesRequest {
  public:
    const std::string& ShipUniqueId() const { return m_ShipUniqueId; }
    void ShipUniqueId(std::string value) { m_ShipUniqueId = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_ShipUniqueId;
};

}  // namespace KGetCurrentArmiesRequestJsonTypes

// GET_CURRENT_ARMIES, root key "getCurrentArmiesRequest".
class KGetCurrentArmiesRequest final
    : public KRequest<KGetCurrentArmiesRequestJsonTypes::GetCurrentArmiesRequest> {
  public:
    KGetCurrentArmiesRequest() : KRequest(GET_CURRENT_ARMIES, "getCurrentArmiesRequest") {}
    // The copy shares other's record.
    KGetCurrentArmiesRequest(const KGetCurrentArmiesRequest& other) = default;

    KGetCurrentArmiesRequestJsonTypes::GetCurrentArmiesRequest& GetCurrentArmiesRequest() {
        return record();
    }
    const KGetCurrentArmiesRequestJsonTypes::GetCurrentArmiesRequest& GetCurrentArmiesRequest()
        const {
        return record();
    }
};

namespace KGetListOfArmiesRequestJsonTypes {

class GetListOfArmiesRequest {
  public:
    const std::string& ShipUniqueId() const { return m_ShipUniqueId; }
    void ShipUniqueId(std::string value) { m_ShipUniqueId = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_ShipUniqueId;
};

}  // namespace KGetListOfArmiesRequestJsonTypes

// GET_LIST_OF_ARMIES, root key "getListOfArmiesRequest".
class KGetListOfArmiesRequest final
    : public KRequest<KGetListOfArmiesRequestJsonTypes::GetListOfArmiesRequest> {
  public:
    KGetListOfArmiesRequest() : KRequest(GET_LIST_OF_ARMIES, "getListOfArmiesRequest") {}
    // The copy shares other's record.
    KGetListOfArmiesRequest(const KGetListOfArmiesRequest& other) = default;

    KGetListOfArmiesRequestJsonTypes::GetListOfArmiesRequest& GetListOfArmiesRequest() {
        return record();
    }
    const KGetListOfArmiesRequestJsonTypes::GetListOfArmiesRequest& GetListOfArmiesRequest() const {
        return record();
    }
};

namespace KStartTrainingRequestJsonTypes {

class StartTrainingRequest {
  public:
    const std::string& ShipUniqueId() const { return m_ShipUniqueId; }
    void ShipUniqueId(std::string value) { m_ShipUniqueId = std::move(value); }
    bool WithGem() const { return m_WithGem; }
    void WithGem(bool value) { m_WithGem = value; }
    std::int32_t ArmyId() const { return m_ArmyId; }
    void ArmyId(std::int32_t value) { m_ArmyId = value; }
    // Fixed: always false, so every training request carries "trainMaxTrainable":0.
    bool TrainMaxTrainable() const { return m_TrainMaxTrainable; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_ShipUniqueId;
    bool m_WithGem = false;
    std::int32_t m_ArmyId = 0;
    bool m_TrainMaxTrainable = false;
};

}  // namespace KStartTrainingRequestJsonTypes

// STRAT_TRAINING, root key "startTrainingRequest".
class KStartTrainingRequest final
    : public KRequest<KStartTrainingRequestJsonTypes::StartTrainingRequest> {
  public:
    KStartTrainingRequest() : KRequest(STRAT_TRAINING, "startTrainingRequest") {}
    // The copy shares other's record.
    KStartTrainingRequest(const KStartTrainingRequest& other) = default;

    KStartTrainingRequestJsonTypes::StartTrainingRequest& StartTrainingRequest() {
        return record();
    }
    const KStartTrainingRequestJsonTypes::StartTrainingRequest& StartTrainingRequest() const {
        return record();
    }
};

namespace KGetUnitCountInShipsRequestJsonTypes {

class GetUnitCountInShipsRequest {
  public:
    // The JSON object of the fields: {}.
    std::string ToString() const;
};

}  // namespace KGetUnitCountInShipsRequestJsonTypes

// GET_UNIT_COUNT, root key "getUnitCountInShipsRequest".
class KGetUnitCountInShipsRequest final
    : public KRequest<KGetUnitCountInShipsRequestJsonTypes::GetUnitCountInShipsRequest> {
  public:
    KGetUnitCountInShipsRequest() : KRequest(GET_UNIT_COUNT, "getUnitCountInShipsRequest") {}
    // The copy shares other's record.
    KGetUnitCountInShipsRequest(const KGetUnitCountInShipsRequest& other) = default;

    KGetUnitCountInShipsRequestJsonTypes::GetUnitCountInShipsRequest& GetUnitCountInShipsRequest() {
        return record();
    }
    const KGetUnitCountInShipsRequestJsonTypes::GetUnitCountInShipsRequest&
    GetUnitCountInShipsRequest() const {
        return record();
    }
};

}  // namespace KorvelinGameComm
