#pragma once
// A base grid in a scene of a chosen kind, and server records made from JSON, for the grid,
// registry and path tests.
//
//   gridtest::GridRig rig(SceneType::Town);                 // 40 x 40, the town's settings
//   auto entry = rig.ground->KBuildingAdd(gridtest::townRecord(3, 1, -2, 5, 3, "u1"));
#include <memory>
#include <optional>
#include <string>

#include "base/grid/be_ground.h"
#include "base/grid/ground_settings.h"
#include "client/scene/scene_base.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "net/messages/json_reader.h"

namespace gridtest {

class RigScene : public SceneBase {
  public:
    explicit RigScene(SceneType type) : type_(type) {}
    void Awake() override { Init(type_); }
    void Save() override { ++saves; }
    int saves = 0;

  private:
    SceneType type_;
};

class GridRig {
  public:
    explicit GridRig(SceneType type, std::optional<GroundSettings> settings = std::nullopt) {
        BEGround::buildingSelected = BEGround::sBuilding{};
        scene = engine::GameObject::Create("Scene")->AddComponent<RigScene>(type);
        engine::GameObject* go = engine::GameObject::Create("Ground");
        ground = settings ? go->AddComponent<BEGround>(*settings) : go->AddComponent<BEGround>();
        ground->trDecoRoot = engine::GameObject::Create("DecoRoot")->transform();
    }
    ~GridRig() { BEGround::buildingSelected = BEGround::sBuilding{}; }

    // Whether a tile holds the building.
    bool holds(int x, int z, const Building* b) const { return ground->GetBuilding(x, z) == b; }

    engine::LogCapture log{engine::LogLevel::Debug};
    engine::Engine engine;
    RigScene* scene = nullptr;
    BEGround* ground = nullptr;
};

// Parses a JSON object into a record type (records copy what they keep).
template <class Record>
Record parse(const std::string& json) {
    KorvelinGameComm::JsonDocument document;
    if (!document.parse(json))
        throw std::runtime_error("bad test JSON: " + json);
    return Record(document.root());
}

inline BEGround::TownRecord townRecord(int id, int level, int x, int z, int size,
                                       const std::string& uniqueId, const std::string& extra = "") {
    return parse<BEGround::TownRecord>(
        "{\"id\":" + std::to_string(id) + ",\"uniqueID\":\"" + uniqueId + "\",\"name\":\"B" +
        std::to_string(id) + "\",\"lvl\":" + std::to_string(level) +
        ",\"tilePosX\":" + std::to_string(x) + ",\"tilePosZ\":" + std::to_string(z) +
        ",\"tileSize\":" + std::to_string(size) + ",\"model\":0" + extra + "}");
}

inline BEGround::OpponentRecord opponentRecord(int id, int level, int x, int z, int size,
                                               const std::string& uniqueId,
                                               const std::string& extra = "") {
    return parse<BEGround::OpponentRecord>(
        "{\"id\":" + std::to_string(id) + ",\"uniqueId\":\"" + uniqueId +
        "\",\"lvl\":" + std::to_string(level) + ",\"tileposx\":" + std::to_string(x) +
        ",\"tileposy\":" + std::to_string(z) + ",\"size\":" + std::to_string(size) +
        ",\"health\":500,\"model\":0" + extra + "}");
}

inline BEGround::ShopRecord shopRecord(int id, int size) {
    return parse<BEGround::ShopRecord>("{\"id\":" + std::to_string(id) + ",\"name\":\"S" +
                                       std::to_string(id) +
                                       "\",\"tileSize\":" + std::to_string(size) + "}");
}

// The server position of a footprint whose first tile is (tx, tz) on a grid of gx x gz.
inline std::pair<int, int> serverPosOf(int tx, int tz, int size, int gx, int gz) {
    return {tx - gx / 2, tz + size - gz / 2};
}

}  // namespace gridtest
