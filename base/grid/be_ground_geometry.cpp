// BEGround: the grid's geometry (tiles, world points, occupied cells, path cells).
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/glm.hpp>

#include "base/grid/be_ground.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

// Truncation toward zero that stays defined for any float (NaN reads as 0).
int truncInt(float v) {
    if (!(v == v))
        return 0;
    constexpr float kLimit = 1.0e9f;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// Clamp that tolerates a range given upside down (a footprint larger than the grid): below
// lo gives lo, anything else above hi gives hi.
float clampLoose(float v, float lo, float hi) {
    // NaN fails both comparisons, so it is caught by name and gives the lower bound.
    if (!(v == v) || v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

}  // namespace

// Needs GridSize and SubGridSize to be set, and empties every tile. With 40 tiles along an edge
// and 2 cells per tile, the path grid gets 80 cells of 0.5 units.
void BEGround::buildGrid() {
    gridX_ = static_cast<int>(GridSize.x);
    gridZ_ = static_cast<int>(GridSize.y);
    cells_.assign(static_cast<std::size_t>(gridX_) * gridZ_, engine::Ref<Building>());
    AStar.Init(SubGridSize * gridX_, SubGridSize * gridZ_, 1.0f / static_cast<float>(SubGridSize));
}

// The world position of a footprint's centre when it stands on tile (0, 0). On a 40-tile grid with
// size 3 that is (40 - 3) * -0.5 = -18.5, the middle of the span from -20 to -17.
glm::vec2 BEGround::GetBorder(const glm::vec2& tileSize) const {
    return UnitSize * ((GridSize - tileSize) * -0.5f);
}

glm::vec3 BEGround::TilePosToWorldPos(const glm::vec2& tilePos, const glm::vec2& tileSize) const {
    const glm::vec2 border = GetBorder(tileSize);
    const glm::vec2 t = glm::min(tilePos, GridSize - tileSize);
    const glm::vec2 world =
        border + UnitSize * glm::vec2(std::trunc(t.x + 0.5f), std::trunc(t.y + 0.5f));
    return {world.x, 0.06f, world.y};
}

// The reverse of TilePosToWorldPos: with the same 40 tiles and size 3, x = -13.2 is 5.3 past the
// border and gives tile 5. A point outside the grid gives the nearest tile at which the footprint
// still fits.
glm::vec2 BEGround::GetTilePos(const glm::vec3& point, const glm::vec2& tileSize) const {
    const glm::vec2 b = GetBorder(tileSize);
    const float x = clampLoose(point.x, b.x, -b.x);
    const float z = clampLoose(point.z, b.y, -b.y);
    // Held to at least 1 so that the integer division below cannot divide by zero.
    const int unitX = std::max(1, truncInt(UnitSize.x));
    const int unitZ = std::max(1, truncInt(UnitSize.y));
    const glm::vec2 tile(static_cast<float>(truncInt(x - b.x) / unitX),
                         static_cast<float>(truncInt(z - b.y) / unitZ));
    return glm::min(tile, GridSize - tileSize);
}

// Moves the object alone, taking the grid's rotation. The building's tilePos and the occupied
// cells are the caller's to update.
void BEGround::Move(engine::GameObject* go, const glm::vec2& tilePos,
                    const glm::vec2& tileSize) const {
    if (!go)
        return;
    go->transform()->setPosition(TilePosToWorldPos(tilePos, tileSize));
    go->transform()->setRotation(transform()->rotation());
}

// A tile outside the grid counts as taken. A building that still holds its own cells makes its own
// place count as taken too, and a footprint of size 0 tests nothing and is vacant.
bool BEGround::IsVacant(const glm::vec2& tilePos, const glm::vec2& tileSize) const {
    const int tx = truncInt(tilePos.x);
    const int tz = truncInt(tilePos.y);
    const int sx = truncInt(tileSize.x);
    const int sz = truncInt(tileSize.y);
    for (int i = 0; i < sz; ++i)
        for (int j = 0; j < sx; ++j) {
            const int x = tx + j;
            const int z = tz + i;
            if (!ContainsTile(x, z) || cells_[cellIndex(x, z)])
                return false;
        }
    return true;
}

Building* BEGround::GetBuilding(int x, int z) const {
    return ContainsTile(x, z) ? cells_[cellIndex(x, z)].get() : nullptr;
}

// The tile entries follow building.Landed, not bSet, so Landed must be up to date before the call.
// bSet decides the path cells: false opens them all, true blocks them by the rules below.
void BEGround::OccupySet(Building& building, bool bSet) {
    const SceneType type = sceneType();
    if (building.ID == Building::AIRSHIP)
        return;
    // Applies to setting alone; a call that clears still goes through.
    if (type == SceneType::Battle && bSet && building.bt &&
        building.bt->Category == TargetType::Deco)
        return;

    const int tx = truncInt(building.tilePos.x);
    const int tz = truncInt(building.tilePos.y);
    const int sx = truncInt(building.tileSize.x);
    const int sz = truncInt(building.tileSize.y);
    const bool battle = type == SceneType::Battle;
    const int S = SubGridSize;
    // Only the part of the footprint inside the grid is written.
    const int jFrom = std::max(0, -tx), jTo = std::min(sx, gridX_ - tx);
    // With tz = -1 and sz = 3, i runs from 1 to 2 and writes rows 0 and 1.
    const int iFrom = std::max(0, -tz), iTo = std::min(sz, gridZ_ - tz);
    for (int i = iFrom; i < iTo; ++i)
        for (int j = jFrom; j < jTo; ++j) {
            cells_[cellIndex(tx + j, tz + i)] =
                building.Landed ? engine::Ref<Building>(&building) : engine::Ref<Building>();
            if (!AStar.HasTiles())
                continue;
            // Halving the index folds the footprint onto its first half: for size 3, j = 0, 1, 2
            // gives tiles 0, 0, 1, so in battle the third tile's path cells are left open for
            // troops.
            const int firstX = battle ? S * (tx + j / 2) : S * (tx + j);
            const int firstZ = battle ? S * (tz + i / 2) : S * (tz + i);
            for (int k = 0; k < S; ++k)
                for (int l = 0; l < S; ++l) {
                    AStarTile* cell = AStar.Tile(firstX + l, firstZ + k);
                    if (!cell)
                        continue;
                    int value = 0;
                    if (bSet) {
                        // The ring is one path cell wide, not one tile. With 2 cells per tile, a 3
                        // by 3 footprint has 36 cells, of which the outer 20 form the ring and the
                        // inner 16 do not; a 1 by 1 footprint is all ring.
                        const bool ring = (j == 0 && l == 0) || (i == 0 && k == 0) ||
                                          (j == sx - 1 && l == S - 1) ||
                                          (i == sz - 1 && k == S - 1);
                        const bool passable =
                            WorkerCanPassWall && (building.ID == Building::ENERGY_SHIELD || ring);
                        value = !passable && building.Landed ? 1 : 0;
                    }
                    cell->type = value;
                }
        }
}

bool BEGround::MoveToVacantTilePos(Building& building) {
    const int sx = truncInt(building.tileSize.x);
    const int sz = truncInt(building.tileSize.y);
    auto freeAt = [&](int x, int z) {
        for (int i = 0; i < sz && z + i < gridZ_; ++i)
            for (int j = 0; j < sx && x + j < gridX_; ++j)
                if (cells_[cellIndex(x + j, z + i)])
                    return false;
        return true;
    };

    // The view's target: where the main camera looks at the ground (the centre without one).
    glm::vec3 look(0.0f);
    // A ray that misses the ground plane leaves the target at the centre, as having no camera
    // does.
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Ray ray(camera->transform()->position(), camera->transform()->forward());
        float enter = 0.0f;
        if (xzPlane.Raycast(ray, enter))
            look = ray.GetPoint(enter);
    }
    const glm::vec2 target = GetTilePos(look, building.tileSize);

    bool found = false;
    glm::vec2 best(0.0f);
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int z = 0; z < gridZ_; ++z)
        for (int x = 0; x < gridX_; ++x) {
            if (!freeAt(x, z))
                continue;
            const glm::vec2 candidate(static_cast<float>(x), static_cast<float>(z));
            const float distance = glm::length(candidate - target);
            // The strict comparison keeps the first of equally near candidates, the one with the
            // lowest z and then the lowest x.
            if (!found || distance < bestDistance) {
                found = true;
                best = candidate;
                bestDistance = distance;
            }
        }
    // Nothing has been written yet, so on failure the building and the camera stay where they
    // were.
    if (!found)
        return false;
    building.tilePos = best;
    Move(building.gameObject(), building.tilePos, building.tileSize);
    if (engine::GameObject* root = engine::GameObject::Find("CameraRoot"))
        root->transform()->setPosition(TilePosToWorldPos(building.tilePos, glm::vec2(1.0f)));
    return true;
}

// The path cell at the footprint's corner of least x and z: tile (5, 7) with 2 cells per tile
// gives cell (10, 14). The result can be null, so callers test it.
AStarTile* BEGround::GetBuidingAStarTile(const Building& building) {
    return AStar.Tile(SubGridSize * truncInt(building.tilePos.x),
                      SubGridSize * truncInt(building.tilePos.y));
}
