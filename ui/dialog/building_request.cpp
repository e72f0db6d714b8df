/*
 * Reads a live building into the values the connection manager works with, and picks by job type
 * which of the building's two ids names a job.
 */
#include "ui/dialog/building_request.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm.h"
#include "engine/core/transform.h"

KBuildingPlacement PlacementOf(const Building& building) {
    KBuildingPlacement p;
    p.typeId = building.ID;
    p.uniqueId = building.s_UniqueID;
    p.tileSize = building.tileSize;
    // The building's own grid goes before the scene's. The tile size goes in with the tile
    // position because the centre depends on how many tiles the footprint covers.
    if (const BEGround* grid = building.ground() ? building.ground() : BEGround::instance())
        p.worldCentre = grid->TilePosToWorldPos(building.tilePos, building.tileSize);
    else
        p.worldCentre = building.transform()->position();
    if (const engine::Transform* parent = building.transform()->parent())
        p.parentName = parent->name();
    return p;
}

std::string JobUniqueId(const Building& building) {
    switch (building.ea_Type) {
        case KComm::eAO_ARMY:
        case KComm::eAO_SKILL:
            return building.s_unitUniqeID;
        case KComm::eAO_BUILDING:
        case KComm::eAO_ARMY_TRAINING:
            return building.s_UniqueID;
        default:
            return {};
    }
}
