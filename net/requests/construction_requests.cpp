/*
 * Writes the construction and harvest records as JSON objects, one builder call per field in key
 * order.
 */
#include "net/requests/construction_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KStartConstructionRequestJsonTypes::TilePos::ToString() const {
    return JsonObjectText().Int("x", m_X).Int("z", m_Z).Finish();
}

// TilePos becomes a nested object: X 3 and Z 7 give "tilePos" holding x 3 and z 7. It must go in
// through Object, because Text is for string values.
std::string KStartConstructionRequestJsonTypes::StartConstructionRequest::ToString() const {
    return JsonObjectText()
        .Int("id", m_Id)
        .Int("type", m_Type)
        .Text("uniqueId", m_UniqueId)
        .Bool("withGem", m_WithGem)
        .Object("tilePos", m_TilePos.ToString())
        .Text("echo", m_Echo)
        .Finish();
}

// Abort, speed-up and gem count write the same two keys, uniqueId then type; the root key and
// message type say which is meant.
std::string KAbortConstructionRequestJsonTypes::AbortConstructionRequest::ToString() const {
    return JsonObjectText().Text("uniqueId", m_UniqueId).Int("type", m_Type).Finish();
}

std::string KSpeedUpConstructionRequestJsonTypes::SpeedUpConstructionRequest::ToString() const {
    return JsonObjectText().Text("uniqueId", m_UniqueId).Int("type", m_Type).Finish();
}

std::string KGetSUGemConstructionRequestJsonTypes::GetSUGemCountRequest::ToString() const {
    return JsonObjectText().Text("uniqueId", m_UniqueId).Int("type", m_Type).Finish();
}

// Here the key is "buildingUniqueId", not the "uniqueId" of the records above.
std::string KProductsHarvestRequestJsonTypes::ProductsHarvestRequest::ToString() const {
    return JsonObjectText().Text("buildingUniqueId", m_BuildingUniqueId).Finish();
}

}  // namespace KorvelinGameComm
