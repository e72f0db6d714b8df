#pragma once
// Requests for the building database, one building kind and one placed building's info.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KGetKorvelinDatabaseRequestJsonTypes {

class GetKorvelinDatabaseRequest {
  public:
    // Fixed: always 0, written as the text "0".
    std::int32_t LocVersion() const { return m_LocVersion; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_LocVersion = 0;
};

}  // namespace KGetKorvelinDatabaseRequestJsonTypes

// GET_DB_REQ, root key "getKorvelinDatabaseRequest".
class KGetKorvelinDatabaseRequest final
    : public KRequest<KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinDatabaseRequest> {
  public:
    KGetKorvelinDatabaseRequest() : KRequest(GET_DB_REQ, "getKorvelinDatabaseRequest") {}
    // The copy shares other's record.
    KGetKorvelinDatabaseRequest(const KGetKorvelinDatabaseRequest& other) = default;

    KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinDatabaseRequest& GetKorvelinDatabaseRequest() {
        return record();
    }
    const KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinDatabaseRequest&
    GetKorvelinDatabaseRequest() const {
        return record();
    }
};

namespace KGetKorvelinDatabaseRequestJsonTypes {

class GetKorvelinBuildingByIDRequest {
  public:
    std::int32_t BuildingID() const { return m_BuildingID; }
    void BuildingID(std::int32_t value) { m_BuildingID = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_BuildingID = 0;
};

}  // namespace KGetKorvelinDatabaseRequestJsonTypes

// GET_BUILDING_BY_ID, root key "getKorvelinBuildingByIDRequest".
class KGetKorvelinBuildingByIDRequest final
    : public KRequest<KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinBuildingByIDRequest> {
  public:
    KGetKorvelinBuildingByIDRequest()
        : KRequest(GET_BUILDING_BY_ID, "getKorvelinBuildingByIDRequest") {}
    // The copy shares other's record.
    KGetKorvelinBuildingByIDRequest(const KGetKorvelinBuildingByIDRequest& other) = default;

    KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinBuildingByIDRequest&
    GetKorvelinDatabaseRequest() {
        return record();
    }
    const KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinBuildingByIDRequest&
    GetKorvelinDatabaseRequest() const {
        return record();
    }
};

namespace KGetBuildingInfoByIdRequestJsonTypes {

class GetBuildingInfoByIdRequest {
  public:
    const std::string& BuildingUniqueID() const { return m_BuildingUniqueID; }
    void BuildingUniqueID(std::string value) { m_BuildingUniqueID = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_BuildingUniqueID;
};

}  // namespace KGetBuildingInfoByIdRequestJsonTypes

// GET_BUILDING_INFO_BY_ID, root key "getBuildingInfoByIdRequest".
class KGetBuildingInfoByIdRequest final
    : public KRequest<KGetBuildingInfoByIdRequestJsonTypes::GetBuildingInfoByIdRequest> {
  public:
    KGetBuildingInfoByIdRequest()
        : KRequest(GET_BUILDING_INFO_BY_ID, "getBuildingInfoByIdRequest") {}
    // The copy shares other's record.
    KGetBuildingInfoByIdRequest(const KGetBuildingInfoByIdRequest& other) = default;

    KGetBuildingInfoByIdRequestJsonTypes::GetBuildingInfoByIdRequest& GetBuildingInfoByIdRequest() {
        return record();
    }
    const KGetBuildingInfoByIdRequestJsonTypes::GetBuildingInfoByIdRequest&
    GetBuildingInfoByIdRequest() const {
        return record();
    }
};

}  // namespace KorvelinGameComm
