#pragma once
// BEGround: the tile grid of the loaded scene and the registry of the buildings on it.
//
// Geometry (be_ground_geometry.cpp): the grid is centred on the world origin, one world unit
// per tile, tile (0, 0) at the corner of least x and least z. `Cells` holds the building on
// each tile; `AStar` is the path grid with SubGridSize cells per tile edge, whose cells under
// landed buildings are blocked by OccupySet. In the town and view a footprint blocks all its
// path cells; in battle only those of its first ceil(N / 2) tiles along each axis; traps take
// no cells in battle and view. With WorkerCanPassWall walls and the outer ring of every
// footprint stay walkable.
//
// Registry (be_ground_registry.cpp, be_ground_creation.cpp): the buildings in creation order,
// the selection, creation from server and shop records, deletion and the cancelled
// construction handed over from the receive thread, and the production milestones the client
// core hands over through GridHook (client/hooks/client_hooks.h) while the grid lives.
//
// Decision: GetBuildingCountMax has no count tables to read in this client (nothing fills the
// definitions registry), so it answers -1, "no limit known", for every id.
//
// Settings are checked when the component is made (ground_settings.h); a bad setting throws
// from the constructor. Everything runs on the main thread except the abort handler.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/grid/ground_settings.h"
#include "base/pathfinding/be_astar.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_events.h"
#include "client/definitions/definition_kinds.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/math/geometry.h"
#include "net/messages/battle/attack_messages.h"
#include "net/messages/town/shop_response.h"
#include "net/messages/town/user_map_response.h"

class SceneBase;

class BEGround : public engine::Component {
  public:
    using TownRecord = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Building;
    using OpponentRecord = KorvelinGameComm::protocol::messages::generic::attack::
        KGetOpponentMapResponseJsonTypes::OpponentBuilding;
    using ShopRecord =
        KorvelinGameComm::protocol::messages::generic::getshop::KGetShopResponseJsonTypes::Building;
    using Refunds = kcomm_types::List<kcomm_types::Material>;

    struct sBuilding {
        int ID = Building::NONE;
        std::string s_name;
        engine::Ref<Building> building;
        float f_damage = 0.0f;
    };

    // The settings of the current scene's kind.
    BEGround();
    explicit BEGround(GroundSettings settings);
    ~BEGround() override;

    // The grid of the loaded scene: the first grid created keeps it while it lives.
    static BEGround* instance();
    static sBuilding buildingSelected;
    // The current scene controller, none when no scene is registered.
    static SceneBase* scene();

    // ---- geometry ----
    glm::vec2 GetBorder(const glm::vec2& tileSize) const;
    glm::vec3 TilePosToWorldPos(const glm::vec2& tilePos, const glm::vec2& tileSize) const;
    glm::vec2 GetTilePos(const glm::vec3& point, const glm::vec2& tileSize) const;
    void Move(engine::GameObject* go, const glm::vec2& tilePos, const glm::vec2& tileSize) const;
    bool IsVacant(const glm::vec2& tilePos, const glm::vec2& tileSize) const;
    Building* GetBuilding(int x, int z) const;
    void OccupySet(Building& building, bool bSet);
    bool MoveToVacantTilePos(Building& building);
    AStarTile* GetBuidingAStarTile(const Building& building);
    bool ContainsTile(int x, int z) const { return x >= 0 && z >= 0 && x < gridX_ && z < gridZ_; }

    // ---- registry ----
    // Each returns the new entry; an entry with no building when the record was refused (an
    // unknown kind or level, a size or position that does not fit the grid: logged, skipped).
    sBuilding KBuildingAdd(const TownRecord& record);
    sBuilding KOpponentBuildingAdd(const OpponentRecord& record);
    // Exactly one source is given (a later one overrides an earlier one).
    sBuilding BuildingAdd(const TownRecord* town, const OpponentRecord* opponent,
                          Building* existing, const ShopRecord* shop);
    void BuildingSelect(const sBuilding& entry);
    void BuildingLandUnselect(engine::GameObject* sender = nullptr, const std::string& tag = {});
    void BuildingLand();
    void BuildingDelete(const sBuilding& entry);
    void BuildingDeleteAll();
    void BuildingRemove(const Building& building);
    static Building* BuildingFromObject(engine::GameObject* go);
    int GetBuildingCount(int id) const;
    // Decided above: -1 for every id.
    int GetBuildingCountMax(int id) const;
    sBuilding GetBuildingByUniqueID(const std::string& uniqueId) const;
    sBuilding GetsBuilding(Building* building, bool isShop = false) const;
    const std::vector<sBuilding>& GetBuildingList() const { return Buildings; }
    void CheckBuildingUpgrade(const kcomm_types::List<kcomm_types::UpgradeAvailable>& list);
    void SetWorkingBuildingWorker();
    Building* FindCampWithSpace(int space) const;
    static int GetCapacityTotal(PayType type);
    void CapacityCheck() {}
    void DistributeByCapacity(PayType, int) {}
    void BuildingListing() const;
    void AddAllEvents();
    void addShield(Building& wall);

    // Applies a confirmed cancellation now (what the abort routine does after its wait).
    void ApplyAbort(const std::string& uniqueId, const Refunds& refunds);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Grid fields.
    glm::vec2 UnitSize{1.0f, 1.0f};
    glm::vec2 GridSize{0.0f, 0.0f};
    int SubGridSize = 2;
    engine::Plane xzPlane{glm::vec3(0.0f, 1.0f, 0.0f), 0.0f};
    BEAStar AStar;
    bool WorkerCanPassWall = false;

    // Registry fields.
    std::vector<sBuilding> Buildings;
    engine::Ref<engine::Transform> trDecoRoot;
    engine::Ref<Building> lastSelected;

  private:
    // Written by the abort handler on the receive thread, taken by the next fixed step.
    struct AbortHandOff {
        std::mutex mutex;
        bool b_canAbort = false;
        std::string s_uniqueID;
        Refunds l_refunds;
    };

    std::size_t cellIndex(int x, int z) const {
        return static_cast<std::size_t>(z) * gridX_ + static_cast<std::size_t>(x);
    }
    void buildGrid();
    SceneType sceneType() const;
    engine::Routine abortRoutine(std::string uniqueId, Refunds refunds);
    // Whether a server record's kind, level and size can be placed on this grid; logs why not.
    bool checkRecord(const char* source, int id, int level, int size) const;
    // Whether a server position puts a footprint of that size wholly inside the grid.
    bool checkServerPosition(const char* source, int id, int x, int z, int size) const;

    GroundSettings settings_;
    int gridX_ = 0;
    int gridZ_ = 0;
    std::vector<engine::Ref<Building>> cells_;
    std::shared_ptr<AbortHandOff> abort_ = std::make_shared<AbortHandOff>();
    engine::Connection abortSubscription_;
    // The production-milestone hook this grid installed (cleared when it goes).
    const void* milestoneToken_ = nullptr;
};
