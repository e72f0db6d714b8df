#pragma once
// The answers about the armies aboard the player's ships: one ship's army and the room left in
// it, the armies a ship can be filled with, the start of a training and every ship's load.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/json_reader.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/shared_records.h"

namespace KorvelinGameComm::protocol::messages::generic::attacker {

namespace KGetCurrentArmiesResponseJsonTypes {

// The army aboard one ship.
struct ArmyObject {
    explicit ArmyObject(const JsonValue& json);

    // Kind of unit.
    const std::int32_t Id;
    // Units aboard.
    const std::int32_t Count;
    // Units the ship holds.
    const std::int32_t MaxCount;
    // The army's id.
    const std::optional<std::string> UniqueId;
};

// How long training takes and what it costs.
struct ArmyTraining {
    explicit ArmyTraining(const JsonValue& json);

    // Training time in seconds.
    const std::int32_t Time;
    // The training price; null when the server sends none.
    const std::shared_ptr<const getdatabase::KGetBuildingInfoByIdResponseJsonTypes::Cost> Cost;
};

// The room left in a ship.
struct AvailableSpace {
    explicit AvailableSpace(const JsonValue& json);

    // Kind of unit that fits.
    const std::int32_t ArmyId;
    // How many fit.
    const std::int32_t ArmyCount;
    const ArmyTraining Training;
};

}  // namespace KGetCurrentArmiesResponseJsonTypes

// "getCurrentArmiesResponse": the army in one ship and the room left in it. Result 0 found,
// 1 not logged in, 2 the ship's list of trainable armies is to be asked for instead.
class KGetCurrentArmiesResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getCurrentArmiesResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetCurrentArmiesResponse(const JsonValue& json);

    // The ship asked about.
    const std::optional<std::string> ShipUniqueId;
    const KGetCurrentArmiesResponseJsonTypes::ArmyObject Army;
    const KGetCurrentArmiesResponseJsonTypes::AvailableSpace AvailableSpace;
};

// (The scope's name carries an extra "t"; it is kept as the message catalogue names it.)
namespace KGetListOfArmiesResponsetJsonTypes {

// One army a ship can be filled with.
struct ArmyObject {
    explicit ArmyObject(const JsonValue& json);

    // Kind of unit.
    const std::int32_t Id;
    const std::int32_t Count;
    // The army's id.
    const std::optional<std::string> UniqueId;
    // The player may pick this army.
    const bool CanChoose;
    // The server's reason when not; null when the key is absent.
    const std::optional<std::string> WhyCantChoose;
    // Training time and price; null when the key is absent.
    const std::shared_ptr<const KGetCurrentArmiesResponseJsonTypes::ArmyTraining> Training;
};

}  // namespace KGetListOfArmiesResponsetJsonTypes

// "getListOfArmiesResponse": the armies a ship can be filled with.
class KGetListOfArmiesResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getListOfArmiesResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetListOfArmiesResponse(const JsonValue& json);

    const std::vector<KGetListOfArmiesResponsetJsonTypes::ArmyObject> Armies;
};

namespace KStartTrainingResponseJsonTypes {

// How many units can be trained, and the price.
struct MaxTrainable {
    explicit MaxTrainable(const JsonValue& json);

    const std::int32_t MaxCount;
    // Resource type of the price.
    const std::int32_t CostType;
    const std::int32_t CostValue;
};

}  // namespace KStartTrainingResponseJsonTypes

// "startTrainingResponse": the answer to starting the training of units for a ship. Result 0
// started, 7 resources missing, 6 gems missing.
class KStartTrainingResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::startTrainingResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KStartTrainingResponse(const JsonValue& json);

    // The ship being filled.
    const std::optional<std::string> ShipUniqueId;
    // Kind of unit trained.
    const std::int32_t ArmyId;
    const std::optional<std::string> ArmyUniqueId;
    const KStartTrainingResponseJsonTypes::MaxTrainable MaxTrainable;
    // Start and end of the training.
    const construction::KStartConstructionResponseJsonTypes::Construction Training;
    // What is missing (results 7 and 6).
    const construction::KStartConstructionResponseJsonTypes::Required Required;
};

namespace KGetUnitCountInShipsResponseJsonTypes {

// The load of one ship.
struct ShipData {
    explicit ShipData(const JsonValue& json);

    const std::optional<std::string> ShipUniqueId;
    // Kind of unit aboard (key "unitId").
    const std::int32_t UnitID;
    const std::int32_t UnitCount;
    const std::int32_t UnitMaxCount;
};

}  // namespace KGetUnitCountInShipsResponseJsonTypes

// "getUnitCountInShipsResponse": what every ship of the player carries.
class KGetUnitCountInShipsResponse : public KResponseMessage {
  public:
    static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::getUnitCountInShipsResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);

    explicit KGetUnitCountInShipsResponse(const JsonValue& json);

    const std::vector<KGetUnitCountInShipsResponseJsonTypes::ShipData> Ships;
};

}  // namespace KorvelinGameComm::protocol::messages::generic::attacker
