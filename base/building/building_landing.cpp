// Building: landing and lifting with the grid's occupancy, moving, the landability tint, the
// height by state and a wall's joints.
#include <cmath>

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "base/grid/be_ground.h"
#include "client/scene/current_scene.h"
#include "client/scene/scene_base.h"
#include "client/services/be_util.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

// The least time between two move sounds while a building is dragged.
constexpr float kMoveSoundInterval = 0.05f;

bool battleOrView() {
    const SceneType type = CurrentScene::Type();
    return type == SceneType::Battle || type == SceneType::View;
}

void setObjectShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go)
        go->SetActive(shown);
}

bool isWallBuilding(const Building* b) {
    return b && b->ID == Building::ENERGY_SHIELD;
}

// Shows this wall's joints towards +x and +z; a piece of a wall not landed is hidden.
void updateJoints(Building& wall, const BEGround& grid) {
    if (!wall.goXInc || !wall.goZInc)
        return;
    const int x = static_cast<int>(wall.tilePos.x);
    const int z = static_cast<int>(wall.tilePos.y);
    // A wall at tile (4, 7) shows its +x piece when (5, 7) holds a wall and its +z piece when (4,
    // 8) does, so the gap between two walls is bridged by one of them, the one with the lower
    // coordinate.
    wall.goXInc->SetActive(wall.Landed && isWallBuilding(grid.GetBuilding(x + 1, z)));
    wall.goZInc->SetActive(wall.Landed && isWallBuilding(grid.GetBuilding(x, z + 1)));
}

}  // namespace

// Puts a building that stands where it may not back on its last kept tile. tilePos is restored
// first because CheckLandable tests it; the selection is looked up again at the end if this
// building held it. A landable building or a missing grid changes nothing.
void Building::CheckPos() {
    BEGround* grid = ground();
    if (Landable || !grid)
        return;
    tilePos = tilePosOld;
    place();
    grid->OccupySet(*this, true);
    CheckLandable();
    UpjustYByState();
    setObjectShown(goGrid, false);
    grid->BuildingLandUnselect();
    if (grid->lastSelected == this)
        grid->BuildingSelect(grid->GetsBuilding(this));
}

void Building::Land(bool landed, bool /*animate*/) {
    if (Landed == landed)
        return;
    // The airship changes state without touching the grid, the tint, its height or the workers.
    if (ID == AIRSHIP) {
        Landed = landed;
        if (landed)
            OnceLanded = true;
        else
            tilePosOld = tilePos;
        return;
    }
    // A blocked building falls back to tilePosOld and is tested again there. A tilePosOld of (-1,
    // -1) counts as having no earlier tile, so the landing is refused at once. It is also refused
    // when the old tile is not vacant, but by then the building has already been moved there.
    if (landed && ID != DRAGON_RIDER && !Landable) {
        if (std::trunc(tilePosOld.x) == -1.0f && std::trunc(tilePosOld.y) == -1.0f)
            return;
        tilePos = tilePosOld;
        place();
        CheckLandable();
        if (!Landable)
            return;
    }
    // Landed has to change before the steps below, because the joints and the height read it.
    Landed = landed;
    if (!IsFixedPlace(ID) && !(IsTrap(ID) && battleOrView())) {
        tilePosOld = tilePos;
        if (BEGround* grid = ground())
            grid->OccupySet(*this, true);
    }
    if (landed)
        OnceLanded = true;
    else
        tilePosOld = tilePos;
    CheckLandable();
    if (ID != DRAGON_RIDER) {
        setObjectShown(goGrid, !Landed);
        CheckNeighbor();
    }
    UpjustYByState();

    if (!IsFixedPlace(ID)) {
        const SceneBase* scene = CurrentScene::Get();
        if (!(scene && scene->InLoading))
            BuildingModelSeams::adjustWorkerToBuilding.call();
    }
    if (Landed && bt && bt->ID == 8) {
        // The number runs on across the unit types, so groups of 2 and 3 units get offsets 0 to 1
        // and 2 to 4. An empty reference still uses up its number.
        int number = 0;
        for (auto& [type, units] : Units)
            for (auto& unit : units) {
                if (BEUnit* u = unit.get())
                    UnitSeams::keepPosition.call(*u, GetUnitOffset(number));
                ++number;
            }
    }
}

void Building::Move(const glm::vec3& point, bool canPlaySound) {
    if (IsFixedPlace(ID))
        return;
    // Lifting comes before tilePos is overwritten: Land stores the tile being left in tilePosOld,
    // and CheckPos or a blocked landing returns the building there.
    if (Landed)
        Land(false, false);
    BEGround* grid = ground();
    const glm::vec2 next = grid ? grid->GetTilePos(point, tileSize) : tilePos;
    // The comparison needs the old tilePos, so it stands before the assignment; dragging within
    // one tile stays silent.
    if (canPlaySound && next != tilePos)
        KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUILDING_MOVE, kMoveSoundInterval);
    tilePos = next;
    place();
    CheckLandable();
    UpjustYByState();
}

// Unlike the drag above, this does not lift the building: Landed and tilePosOld keep their values,
// so the fallback tile stays the same.
void Building::Move(int TileX, int TileZ) {
    if (IsFixedPlace(ID))
        return;
    tilePos = glm::vec2(static_cast<float>(TileX), static_cast<float>(TileZ));
    place();
    CheckLandable();
    UpjustYByState();
}

void Building::CheckLandable() {
    if (battleOrView() || IsFixedPlace(ID)) {
        Landable = true;
        return;
    }
    BEGround* grid = ground();
    Landable = grid ? grid->IsVacant(tilePos, tileSize) : true;
    if (goGrid)
        BEUtil::SetObjectColor(goGrid.get(), "_TintColor",
                               Landable ? engine::Color(0.0f, 1.0f, 0.0f, 0.5f)
                                        : engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
}

void Building::UpjustYByState() {
    if (IsFixedPlace(ID) || !gameObject())
        return;
    glm::vec3 local = transform()->localPosition();
    local.y = Landed ? 0.06f : 0.36f;
    transform()->setLocalPosition(local);
}

void Building::CheckNeighbor() {
    BEGround* grid = ground();
    if (IsFixedPlace(ID) || !goXInc || !goZInc || !grid)
        return;
    const int x = static_cast<int>(tilePos.x);
    const int z = static_cast<int>(tilePos.y);
    // The joints that depend on this wall: its own, the +x joint of the wall at -x and the +z
    // joint of the wall at -z. Each is worked out once, so a whole block costs one pass.
    if (Building* left = grid->GetBuilding(x - 1, z); isWallBuilding(left) && left != this)
        updateJoints(*left, *grid);
    if (Building* below = grid->GetBuilding(x, z - 1); isWallBuilding(below) && below != this)
        updateJoints(*below, *grid);
    updateJoints(*this, *grid);
}
