/*
 * Builds the shared records from their JSON objects, each field in the initializer list because
 * the fields are const. Most records map one key to one field. ReadUserResources differs: it turns
 * an array of typed entries into four separate pointers, using Resource as a short-lived step
 * between the JSON and the result.
 */
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic {

namespace getdatabase::KGetKorvelinDatabaseResponseJsonTypes {

Material::Material(const JsonValue& json)
    : MaterialType(json.readInt("type")), Value(json.readInt("value")) {}

Material::Material(std::int32_t materialType, std::int32_t value)
    : MaterialType(materialType), Value(value) {}

}  // namespace getdatabase::KGetKorvelinDatabaseResponseJsonTypes

namespace getdatabase::KGetBuildingInfoByIdResponseJsonTypes {

Cost::Cost(const JsonValue& json)
    : ResourceType(json.readInt("resourceType")), Value(json.readInt("value")) {}

Cost::Cost(std::int32_t resourceType, std::int32_t value)
    : ResourceType(resourceType), Value(value) {}

}  // namespace getdatabase::KGetBuildingInfoByIdResponseJsonTypes

namespace construction::KStartConstructionResponseJsonTypes {

Construction::Construction(const JsonValue& json)
    : StartTime(json.readTime("startTime")), EndTime(json.readTime("endTime")) {}

Required::Required(const JsonValue& json)
    : Resources(
          json.readList<getdatabase::KGetKorvelinDatabaseResponseJsonTypes::Material>("resources")),
      Gem(json.readInt("gem")) {}

}  // namespace construction::KStartConstructionResponseJsonTypes

namespace getusermap::KGetUserMapResponseJsonTypes {

// From holds a whole number even where To carries a fraction.
AttackRange::AttackRange(const JsonValue& json)
    : From(static_cast<float>(json.readInt("from"))), To(json.readFloat("to")) {}

Resource::Resource(const JsonValue& json)
    : ResourceType(json.readInt("resourceType")),
      CurrentValue(json.readInt("currentValue")),
      MaxValue(json.readInt("maxValue")) {}

// Starts with four null pointers and fills them entry by entry. An entry with resourceType 2,
// currentValue 300 and maxValue 1000 becomes a Wood of 300 out of 1000 in UserWood and leaves the
// other three alone.
UserResources ReadUserResources(const JsonValue& message) {
    UserResources resources;
    message.child("resources").forEachElement([&resources](const JsonValue& element) {
        const Resource entry(element);
        switch (entry.ResourceType) {
            // The amounts are const, so a repeated type cannot update the earlier object; the
            // pointer is set to a new one. A fifth resource needs a case here, its own type and a
            // field in UserResources.
            case 1:
                resources.UserGold =
                    std::make_shared<const Gold>(entry.CurrentValue, entry.MaxValue);
                break;
            case 2:
                resources.UserWood =
                    std::make_shared<const Wood>(entry.CurrentValue, entry.MaxValue);
                break;
            case 3:
                resources.UserStone =
                    std::make_shared<const Stone>(entry.CurrentValue, entry.MaxValue);
                break;
            case 4:
                resources.UserIron =
                    std::make_shared<const Iron>(entry.CurrentValue, entry.MaxValue);
                break;
            default:
                break;
        }
    });
    return resources;
}

}  // namespace getusermap::KGetUserMapResponseJsonTypes

}  // namespace KorvelinGameComm::protocol::messages::generic
