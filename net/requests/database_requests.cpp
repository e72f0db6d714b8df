/*
 * Renders the records of three building requests as JSON object text, which KRequest::ToString
 * then places under the root key of the request.
 */
#include "net/requests/database_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinDatabaseRequest::ToString() const {
    // Gives {"locVersion":"0"}, while GetUserMapRequest writes the same key as a bare number.
    return JsonObjectText().QuotedInt("locVersion", m_LocVersion).Finish();
}

std::string KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinBuildingByIDRequest::ToString() const {
    return JsonObjectText().Int("buildingID", m_BuildingID).Finish();
}

std::string KGetBuildingInfoByIdRequestJsonTypes::GetBuildingInfoByIdRequest::ToString() const {
    return JsonObjectText().Text("buildingUniqueId", m_BuildingUniqueID).Finish();
}

}  // namespace KorvelinGameComm
