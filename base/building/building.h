#pragma once
// Building: the component on every building object of a base (own town, viewed base, base
// under attack). This holds its identity, its place on the grid and the state the grid's
// registry reads and writes: landing, moving, selection and landability; its model and
// visuals (building_model.cpp, building_landing.cpp, building_select.cpp, building_units.cpp);
// and the state of work on it (jobs, timers, removal, production and the server events, in
// the block "work" below).
//
// Positions: `tilePos` is the footprint's first tile (least column, least row) and `tileSize`
// its extent in tiles, both floats with whole values (base/grid/be_ground.h). Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/building/building_event_queue.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_events.h"
#include "client/definitions/building_def.h"
#include "client/definitions/building_resources.h"
#include "client/definitions/building_type.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "net/messages/town/user_map_response.h"
#include "ui/overlay/ui_info.h"

class BEGround;
class BEUnit;

class Building : public engine::Component {
  public:
    enum eB_ID : int {
        NONE = -1,
        CAPITOLIUM = 0,
        ENERGY_SHIELD = 2,
        GOLD_MINE = 3,
        GOLD_STORAGE = 4,
        LUMBER_MILL = 5,
        WOOD_STORAGE = 6,
        QUARRY = 7,
        STONE_STORAGE = 8,
        IRONWORKS = 9,
        IRON_STORAGE = 10,
        MILLITARY_HQ = 12,
        WAREHOUSE = 13,
        AIRSHIP_COMM_CENTER = 14,
        SKILL_CENTER = 15,
        SNIPER_TOWER = 16,
        LIGHTNING_LAUNCHER = 17,
        FIREBALL_CANNON = 18,
        GIANT_CROSSBOW_TOWER = 19,
        FREEZE_BEAM = 20,
        ION_CANNON = 21,
        ROCKET_LAUNCHER_TOWER = 22,
        STUN_BEAM = 23,
        EXPLODING_BOMB = 24,
        THORNY_TRAP = 25,
        STUN_TREE = 26,
        AIRSHIP = 28,
        DRAGON_RIDER = 29,
        DRAGON_RIDER_GIRL = 30,
        ARMY_CAMP = 9999,
    };
    static bool IsTrap(int id) { return id >= EXPLODING_BOMB && id <= STUN_TREE; }
    // The airship and the dragon lair stand at fixed places and take no grid cells.
    static bool IsFixedPlace(int id) { return id == AIRSHIP || id == DRAGON_RIDER; }

    // Stores the identity (collectable is not kept), then lets the model load and places the
    // building: its tileSize comes from its type, and an unplaceable position falls back.
    void Init(int id, int level, const std::string& uniqueId, float range, float nonrange,
              bool upgradeAvailable, int model, bool collectable);

    // Lands (occupies its cells) or lifts the building; a building that cannot land where it
    // stands goes back to its last landed place, or stays lifted when it has none.
    void Land(bool landed, bool animate);
    // Lifts the building and drags it to the tile under a world point.
    void Move(const glm::vec3& point, bool canPlaySound);
    // Puts the building at a tile position without lifting it.
    void Move(int TileX, int TileZ);
    void Select(bool select);
    // Works out `Landable` from the grid (always true in battle and view, and for the airship
    // and the lair).
    void CheckLandable();
    // The object's height by state: 0.06 landed, 0.36 lifted.
    void UpjustYByState();

    bool InUpgrading() const { return InUpgrade && !UpgradeCompleted; }
    BEGround* ground() const { return ground_.get(); }
    void setGround(BEGround* value);

    // identity
    int ID = NONE;
    int Level = 0;
    int i_currentModel = 0;
    std::string s_UniqueID;
    // definitions
    std::unique_ptr<BuildingType> bt;
    BuildingDef def;
    // placement
    glm::vec2 tilePos{0.0f, 0.0f};
    glm::vec2 tilePosOld{0.0f, 0.0f};
    glm::vec2 tileSize{1.0f, 1.0f};
    bool OnceLanded = false;
    bool Landed = false;
    bool Landable = true;
    bool bSelected = false;
    // work
    bool InUpgrade = false;
    bool UpgradeCompleted = false;
    float UpgradeTimeTotal = 0.0f;
    float UpgradeTimeLeft = 0.0f;
    int ea_Type = KComm::eAO_BUILDING;
    std::string s_unitUniqeID;
    int i_attackerIconID = -1;
    // production
    bool Collectable = true;
    bool isStorageFull = false;
    PayType eProdType = PayType::NONE;
    // removal
    bool InRemove = false;
    bool RemoveCompleted = false;
    float RemoveTimeTotal = 0.0f;
    float RemoveTimeLeft = 0.0f;
    // upgrade arrow
    bool b_upgradeAvailable = false;
    bool b_canUpgradeCapitolium = false;
    // defence values
    float f_range = 0.0f;
    float f_nonrange = 0.0f;
    float f_damage = 0.0f;

    // scene objects, set in the object template (the model and a wall's side pieces are made
    // by loading)
    engine::Ref<engine::GameObject> goCenter;
    engine::Ref<engine::GameObject> goXInc;
    engine::Ref<engine::GameObject> goZInc;
    engine::Ref<engine::GameObject> goGrid;
    engine::Ref<engine::GameObject> goArea;
    engine::Ref<engine::GameObject> goArrowRoot;
    engine::Ref<engine::GameObject> goArrowXMinus;
    engine::Ref<engine::GameObject> goArrowXPlus;
    engine::Ref<engine::GameObject> goArrowZMinus;
    engine::Ref<engine::GameObject> goArrowZPlus;
    engine::Ref<engine::GameObject> goRangeIn;
    engine::Ref<engine::GameObject> goRangeOut;
    engine::Ref<engine::GameObject> goRuins;
    engine::Ref<engine::GameObject> go_Stand;
    engine::Ref<engine::GameObject> go_buildingSelection;
    engine::Ref<engine::GameObject> go_upgradeArrow;
    engine::Ref<engine::GameObject> go_upgrade_1x1;
    engine::Ref<engine::GameObject> go_upgrade_3x3;
    engine::Ref<engine::GameObject> go_upgrade_4x4;
    // overlay: the badge's and the harvest label's templates, and the building's badge
    std::shared_ptr<engine::Template> prefUIInfo;
    std::shared_ptr<engine::Template> prefUICollect;
    engine::Ref<UIInfo> uiInfo;

    // work: state, timers and server events
    // (building_work.cpp: the jobs, removal and pricing; building_events.cpp: the server
    // events and their hand-off, decided in building_event_queue.h; building_step.cpp: the
    // fixed step, the per-frame timers and the restart on focus.)
    // Decision (removal pricing): with no definition tables in this client, a removal is
    // priced by the building's own `def` (the template's defaults: no price, no time), so it
    // is free and immediate unless a definition says otherwise (building_work.cpp).
    using sResources = BuildingResources;

    // Starts showing the running job (timer, progress, scaffold, worker); false when a job
    // runs already, or when its total time is not above 0 (InUpgrade then stays set).
    bool Upgrade();
    // Ends the job of the building itself: the model is loaded again at the new level.
    void UpgradeEnd(int model, bool upgradeAvailable);
    // Stops the running job after a confirmed cancellation (the refund comes with the
    // server's resource update).
    void UpgradeCancel(const kcomm_types::List<kcomm_types::Material>& refunds);
    // In work, or removing and not yet completed.
    bool IsWorking() const { return InUpgrading() || (InRemove && !RemoveCompleted); }
    // Shows a harvest of that amount; the building is not collectable afterwards.
    void Collect(int amount);
    // Sends the harvest request of a collectable producer; false when nothing was sent.
    bool HasCompletedWork();
    // The local removal (not offered by any button).
    bool Remove();
    void RemoveEnd();
    void RemoveCancel(const kcomm_types::List<kcomm_types::Material>& refunds);
    // Gems that finish the removal at once: max(1, (whole seconds left + 1) / 60).
    int GetRemoveFinishGemCount() const;
    // The first resource of the definition's build price that the counters cannot pay, or
    // NONE after paying all of it.
    PayType PayforBuild(const BuildingDef& definition);
    // Adds refunded materials to the resource counters.
    void RefundBuild(const kcomm_types::List<kcomm_types::Material>& refunds);
    // Subscribes the five server events and the cap upgrade: afterwards each exactly once.
    void AddAllEvents();
    void RemoveAllEvent();
    // Shows or hides the upgrade arrow over the building.
    void ShowUpgradeArrow(bool shown);
    // Whoever sends the start request of a building that has no unique id yet (a building
    // being placed) calls this: only then does the building take a start or not-enough reply
    // that names no building, and only the first one.
    void StartRequestSent() { b_startRequested = true; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Hand-off: the events taken from the queue by the fixed step (main thread only).
    bool b_isConstructionFinished = false;
    kcomm_types::List<kcomm_types::UpgradeAvailable> l_upgrades;
    bool b_isStartConstruction = false;
    bool b_canHarvest = false;
    kcomm_types::List<kcomm_types::HarvestBuilding> l_harvestBuildings;
    bool b_canShowNotEnough = false;
    int i_dataresult = 0;
    int i_gem_needed = 0;
    kcomm_types::MissingResources l_resources = std::make_shared<std::vector<std::vector<int>>>();
    // A start request of this building without a unique id is waiting for its reply.
    bool b_startRequested = false;
    // The ship records of an airship, taken from its Ship when work starts.
    kcomm_types::List<kcomm_types::ShipData> l_shipData;
    // The receive-thread side of the events, and the building's subscriptions to them.
    const std::shared_ptr<BuildingEventQueue> eventQueue = std::make_shared<BuildingEventQueue>();
    engine::Connections events;
    // The routine waiting after focus came back with the timer run out, if any.
    engine::RoutineHandle focusRestart;
    // model, landing and visuals
    using TownRecord = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetUserMapResponseJsonTypes::Building;
    // Loads the model of ID and i_currentModel (level phases, a wall's side pieces, the
    // dragon of the lair), sets up the markers and the overlay and places the building.
    void loadModel();
    // A wall's joints: its side pieces towards +x and +z are shown when it is landed and a
    // wall stands there. Updates this wall and the walls at -x and -z (whose +x and +z joints
    // face it), each once.
    void CheckNeighbor();
    // The scaffold comes in 0.5 s later (routine) and goes out at once.
    void addStand();
    void removeStand();
    // Local offset of the index-th housed unit: row by row over the footprint, centred.
    glm::vec3 GetUnitOffset(int index) const;
    // Houses a unit: it keeps position at the next offset and joins the list of its type.
    void UnitAdd(const engine::Ref<BEUnit>& unit);
    // Sum of the housing space of the housed units' types.
    int GetUnitHousingSpaceTotal() const;
    // Takes identity, position, running job, production and harvest flag from a town record,
    // places the building and lands it.
    void Load(const TownRecord& record);

    // Housed units by army type ID, in type order.
    std::map<int, std::vector<engine::Ref<BEUnit>>> Units;
    // Produced and not yet collected, as the last town record said.
    std::uint64_t ProductionValue = 0;

  private:
    // Goes back to the last landed place when the current one cannot take the building.
    void CheckPos();
    void place();

    engine::Ref<BEGround> ground_;
};
