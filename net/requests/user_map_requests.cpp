/*
 * Renders the records for the base map, moving a building, ranking and quests as JSON objects,
 * which KRequest::ToString places under their root keys.
 */
#include "net/requests/user_map_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KGetUserMapRequestJsonTypes::GetUserMapRequest::ToString() const {
    return JsonObjectText().Int("locVersion", m_LocVersion).Finish();
}

std::string KChangePositionRequestJsonTypes::NewTilePos::ToString() const {
    return JsonObjectText().Int("x", m_x).Int("z", m_z).Finish();
}

std::string KChangePositionRequestJsonTypes::ChangePositionRequest::ToString() const {
    // The nested position renders itself and is inserted as an object, not as quoted text: x 3 and
    // z -2 give "newTilePos":{"x":3,"z":-2}.
    return JsonObjectText()
        .Text("buildingUniqueId", m_BuildingUniqueId)
        .Object("newTilePos", m_NewTilePos.ToString())
        .Finish();
}

std::string KGetRankedUsersRequestJsonTypes::GetRankedUsersRequest::ToString() const {
    // Only the lower bound is quoted: 1 and 50 give "from":"1","to":50.
    return JsonObjectText()
        .QuotedInt("from", m_From)
        .Int("to", m_To)
        .Text("countryId", m_CountryID)
        .Finish();
}

std::string KGetListOfQuestsRequestJsonTypes::GetListOfQuestsRequest::ToString() const {
    return "{}";
}

std::string KClaimQuestRewardRequestJsonTypess::ClaimQuestRewardRequest::ToString() const {
    return JsonObjectText()
        .Int("mainQuestId", m_MainQuestId)
        .Int("sideQuestId", m_SideQuestId)
        .Finish();
}

}  // namespace KorvelinGameComm
