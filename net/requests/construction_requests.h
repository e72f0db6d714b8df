#pragma once
// Requests that start, abort, speed up or price a job, and harvests.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KStartConstructionRequestJsonTypes {

class TilePos {
  public:
    std::int32_t X() const { return m_X; }
    void X(std::int32_t value) { m_X = value; }
    std::int32_t Z() const { return m_Z; }
    void Z(std::int32_t value) { m_Z = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_X = 0;
    std::int32_t m_Z = 0;
};

class StartConstructionRequest {
  public:
    std::int32_t Id() const { return m_Id; }
    void Id(std::int32_t value) { m_Id = value; }
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }
    bool WithGem() const { return m_WithGem; }
    void WithGem(bool value) { m_WithGem = value; }
    KStartConstructionRequestJsonTypes::TilePos& TilePos() { return m_TilePos; }
    const KStartConstructionRequestJsonTypes::TilePos& TilePos() const { return m_TilePos; }
    const std::string& Echo() const { return m_Echo; }
    void Echo(std::string value) { m_Echo = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_Id = 0;
    std::int32_t m_Type = 0;
    std::string m_UniqueId;
    bool m_WithGem = false;
    KStartConstructionRequestJsonTypes::TilePos m_TilePos;
    std::string m_Echo;
};

}  // namespace KStartConstructionRequestJsonTypes

// START_CONSTRUCTION, root key "startConstructionRequest".
class KStartConstructionRequest final
    : public KRequest<KStartConstructionRequestJsonTypes::StartConstructionRequest> {
  public:
    KStartConstructionRequest() : KRequest(START_CONSTRUCTION, "startConstructionRequest") {}
    // The copy shares other's record.
    KStartConstructionRequest(const KStartConstructionRequest& other) = default;

    KStartConstructionRequestJsonTypes::StartConstructionRequest& StartConstructionRequest() {
        return record();
    }
    const KStartConstructionRequestJsonTypes::StartConstructionRequest& StartConstructionRequest()
        const {
        return record();
    }
};

namespace KAbortConstructionRequestJsonTypes {

class AbortConstructionRequest {
  public:
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueId;
    std::int32_t m_Type = 0;
};

}  // namespace KAbortConstructionRequestJsonTypes

// ABORT_CONSTRUCTION, root key "abortConstructionRequest".
class KAbortConstructionRequest final
    : public KRequest<KAbortConstructionRequestJsonTypes::AbortConstructionRequest> {
  public:
    KAbortConstructionRequest() : KRequest(ABORT_CONSTRUCTION, "abortConstructionRequest") {}
    // The copy shares other's record.
    KAbortConstructionRequest(const KAbortConstructionRequest& other) = default;

    KAbortConstructionRequestJsonTypes::AbortConstructionRequest& AbortConstructionRequest() {
        return record();
    }
    const KAbortConstructionRequestJsonTypes::AbortConstructionRequest& AbortConstructionRequest()
        const {
        return record();
    }
};

namespace KSpeedUpConstructionRequestJsonTypes {

class SpeedUpConstructionRequest {
  public:
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueId;
    std::int32_t m_Type = 0;
};

}  // namespace KSpeedUpConstructionRequestJsonTypes

// SPEED_UP_CONSTRUCTION, root key "speedUpConstructionRequest".
class KSpeedUpConstructionRequest final
    : public KRequest<KSpeedUpConstructionRequestJsonTypes::SpeedUpConstructionRequest> {
  public:
    KSpeedUpConstructionRequest() : KRequest(SPEED_UP_CONSTRUCTION, "speedUpConstructionRequest") {}
    // The copy shares other's record.
    KSpeedUpConstructionRequest(const KSpeedUpConstructionRequest& other) = default;

    KSpeedUpConstructionRequestJsonTypes::SpeedUpConstructionRequest& SpeedUpConstructionRequest() {
        return record();
    }
    const KSpeedUpConstructionRequestJsonTypes::SpeedUpConstructionRequest&
    SpeedUpConstructionRequest() const {
        return record();
    }
};

namespace KGetSUGemConstructionRequestJsonTypes {

class GetSUGemCountRequest {
  public:
    const std::string& UniqueId() const { return m_UniqueId; }
    void UniqueId(std::string value) { m_UniqueId = std::move(value); }
    std::int32_t Type() const { return m_Type; }
    void Type(std::int32_t value) { m_Type = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_UniqueId;
    std::int32_t m_Type = 0;
};

}  // namespace KGetSUGemConstructionRequestJsonTypes

// GET_SU_GEM_COUNT, root key "getSUGemCountRequest".
class KGetSUGemCountRequest final
    : public KRequest<KGetSUGemConstructionRequestJsonTypes::GetSUGemCountRequest> {
  public:
    KGetSUGemCountRequest() : KRequest(GET_SU_GEM_COUNT, "getSUGemCountRequest") {}
    // The copy shares other's record.
    KGetSUGemCountRequest(const KGetSUGemCountRequest& other) = default;

    KGetSUGemConstructionRequestJsonTypes::GetSUGemCountRequest& GetSUGemCountRequest() {
        return record();
    }
    const KGetSUGemConstructionRequestJsonTypes::GetSUGemCountRequest& GetSUGemCountRequest()
        const {
        return record();
    }
};

namespace KProductsHarvestRequestJsonTypes {

class ProductsHarvestRequest {
  public:
    const std::string& BuildingUniqueId() const { return m_BuildingUniqueId; }
    void BuildingUniqueId(std::string value) { m_BuildingUniqueId = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_BuildingUniqueId;
};

}  // namespace KProductsHarvestRequestJsonTypes

// PRODUCTS_HARVEST, root key "productsHarvestRequest".
class KProductsHarvestRequest final
    : public KRequest<KProductsHarvestRequestJsonTypes::ProductsHarvestRequest> {
  public:
    KProductsHarvestRequest() : KRequest(PRODUCTS_HARVEST, "productsHarvestRequest") {}
    // The copy shares other's record.
    KProductsHarvestRequest(const KProductsHarvestRequest& other) = default;

    KProductsHarvestRequestJsonTypes::ProductsHarvestRequest& ProductsHarvestRequest() {
        return record();
    }
    const KProductsHarvestRequestJsonTypes::ProductsHarvestRequest& ProductsHarvestRequest() const {
        return record();
    }
};

}  // namespace KorvelinGameComm
