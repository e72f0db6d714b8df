// Building: the units housed at a building, the construction scaffold, and loading a
// building from a town record.
#include <algorithm>

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "base/building/stand.h"
#include "base/grid/be_ground.h"
#include "base/grid/k_tile_converter.h"
#include "engine/core/game_object.h"

namespace {

constexpr float kStandDelay = 0.5f;

// Holds a Ref instead of a plain pointer because the building can be destroyed during the wait;
// the scaffold is then simply not moved in.
engine::Routine standIn(engine::Ref<Building> building) {
    co_await engine::wait::seconds(kStandDelay);
    if (Building* b = building.get())
        if (b->go_Stand)
            if (Stand* stand = b->go_Stand->GetComponent<Stand>())
                stand->MoveIn();
}

}  // namespace

// Fills the footprint row by row, centred on the building. On 3x3 tiles, index 5 is column 2, row
// 1, so x = -1 + 2 = 1 and z = -1 + 1 = 0. At least one column is assumed, which avoids a division
// by zero. Indexes beyond the footprint continue in further rows outside it.
glm::vec3 Building::GetUnitOffset(int index) const {
    const int columns = std::max(static_cast<int>(tileSize.x), 1);
    return glm::vec3((tileSize.x - 1.0f) * -0.5f + static_cast<float>(index % columns), 0.0f,
                     (tileSize.y - 1.0f) * -0.5f + static_cast<float>(index / columns));
}

void Building::UnitAdd(const engine::Ref<BEUnit>& unit) {
    BEUnit* u = unit.get();
    if (!u)
        return;
    int housed = 0;
    for (const auto& [type, units] : Units)
        housed += static_cast<int>(units.size());
    // The count is taken before the unit is stored, so it equals the new unit's index: with four
    // housed, the fifth gets offset 4.
    UnitSeams::keepPosition.call(*u, GetUnitOffset(housed));
    int type = 0;
    int space = 0;
    UnitSeams::unitType.call(*u, type, space);
    Units[type].push_back(unit);
}

int Building::GetUnitHousingSpaceTotal() const {
    int total = 0;
    // Housing space is asked from each unit anew; references whose unit is gone add nothing.
    for (const auto& [type, units] : Units)
        for (const auto& unit : units)
            if (const BEUnit* u = unit.get()) {
                int id = 0;
                int space = 0;
                UnitSeams::unitType.call(*u, id, space);
                total += space;
            }
    return total;
}

void Building::addStand() {
    // An inactive object gets no scaffold routine.
    if (gameObject() && gameObject()->activeInHierarchy())
        StartCoroutine(standIn(this));
}

void Building::removeStand() {
    if (go_Stand)
        if (Stand* stand = go_Stand->GetComponent<Stand>())
            stand->MoveOut();
}

// ID is set first because the fixed-place test below depends on it, and Land comes last so that
// the building lands where Move has put it.
void Building::Load(const TownRecord& record) {
    ID = record.ID;
    Level = record.Lvl;
    // A missing or negative time becomes 0, and a huge one is capped at 1.0e9 before the
    // conversion to float.
    UpgradeTimeLeft = record.Upgrade && record.Upgrade->TimeLeft > 0.0
                          ? static_cast<float>(std::min(record.Upgrade->TimeLeft, 1.0e9))
                          : 0.0f;
    // Without a production record, both fields keep their previous values.
    if (record.Production) {
        ProductionValue = record.Production->Value;
        Collectable = record.Production->Harvestable;
    }
    if (!IsFixedPlace(ID))
        Move(KTileConverter::ConvertTilePosToWorld(record.TilePosX, record.TilePosZ,
                                                   record.TileSize),
             false);
    Land(true, false);
}
