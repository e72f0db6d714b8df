#include "base/building/building.h"

#include <cmath>

#include "base/building/building_seams.h"
#include "base/grid/be_ground.h"
#include "client/scene/current_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

bool battleOrView() {
    const SceneType type = CurrentScene::Type();
    return type == SceneType::Battle || type == SceneType::View;
}

}  // namespace

void Building::Init(int id, int level, const std::string& uniqueId, float range, float nonrange,
                    bool upgradeAvailable, int model, bool /*collectable*/) {
    s_UniqueID = uniqueId;
    ID = id;
    Level = level;
    i_currentModel = model;
    f_range = range;
    f_nonrange = nonrange;
    b_upgradeAvailable = upgradeAvailable;
    BuildingSeams::loadModel.call(*this);
    if (ID == ENERGY_SHIELD && bt)
        bt->Category = TargetType::Wall;
    if (bt)
        tileSize = glm::vec2(static_cast<float>(bt->TileX), static_cast<float>(bt->TileZ));

    BEGround* grid = ground();
    if (IsFixedPlace(ID)) {
        if (grid) {
            grid->BuildingLandUnselect();
            if (grid->lastSelected == this)
                grid->BuildingSelect(grid->GetsBuilding(this));
        }
        tilePosOld = glm::vec2(-1000.0f, -1000.0f);
    } else if (Landable) {
        tilePosOld = tilePos;
    } else {
        CheckPos();
    }
    CheckLandable();
}

void Building::CheckPos() {
    BEGround* grid = ground();
    if (Landable || !grid)
        return;
    tilePos = tilePosOld;
    place();
    grid->OccupySet(*this, true);
    CheckLandable();
    UpjustYByState();
    grid->BuildingLandUnselect();
    if (grid->lastSelected == this)
        grid->BuildingSelect(grid->GetsBuilding(this));
}

void Building::Land(bool landed, bool /*animate*/) {
    if (Landed == landed)
        return;
    if (ID == AIRSHIP) {
        Landed = landed;
        if (landed)
            OnceLanded = true;
        else
            tilePosOld = tilePos;
        return;
    }
    if (landed && ID != DRAGON_RIDER && !Landable) {
        if (std::trunc(tilePosOld.x) == -1.0f && std::trunc(tilePosOld.y) == -1.0f)
            return;
        tilePos = tilePosOld;
        place();
        CheckLandable();
        if (!Landable)
            return;
    }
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
    UpjustYByState();
}

void Building::Move(const glm::vec3& point, bool /*canPlaySound*/) {
    if (IsFixedPlace(ID))
        return;
    if (Landed)
        Land(false, false);
    if (BEGround* grid = ground())
        tilePos = grid->GetTilePos(point, tileSize);
    place();
    CheckLandable();
    UpjustYByState();
}

void Building::Move(int TileX, int TileZ) {
    if (IsFixedPlace(ID))
        return;
    tilePos = glm::vec2(static_cast<float>(TileX), static_cast<float>(TileZ));
    place();
    CheckLandable();
    UpjustYByState();
}

void Building::Select(bool select) {
    bSelected = select;
}

void Building::CheckLandable() {
    if (battleOrView() || IsFixedPlace(ID)) {
        Landable = true;
        return;
    }
    BEGround* grid = ground();
    Landable = grid ? grid->IsVacant(tilePos, tileSize) : true;
}

void Building::UpjustYByState() {
    if (IsFixedPlace(ID) || !gameObject())
        return;
    glm::vec3 local = transform()->localPosition();
    local.y = Landed ? 0.06f : 0.36f;
    transform()->setLocalPosition(local);
}

void Building::place() {
    if (BEGround* grid = ground())
        grid->Move(gameObject(), tilePos, tileSize);
}
