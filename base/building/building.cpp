#include "base/building/building.h"

#include <cmath>

#include "base/building/building_seams.h"
#include "base/grid/be_ground.h"
#include "client/scene/current_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

bool Building::Upgrade() {
    if (InUpgrading() || !(UpgradeTimeTotal > 0.0f))
        return false;
    InUpgrade = true;
    UpgradeCompleted = false;
    return true;
}

void Building::UpgradeCancel(const kcomm_types::List<kcomm_types::Material>& refunds) {
    InUpgrade = false;
    UpgradeCompleted = false;
    UpgradeTimeLeft = 0.0f;
    UpgradeTimeTotal = 0.0f;
    ea_Type = KComm::eAO_BUILDING;
    s_unitUniqeID.clear();
    i_attackerIconID = -1;
    BuildingSeams::upgradeCancelled.call(*this, refunds);
}

void Building::place() {
    if (BEGround* grid = ground())
        grid->Move(gameObject(), tilePos, tileSize);
}
