/*
 * Answers lookups in the definitions registry through the static instance handle, tested before
 * any list is touched. Building and unit kinds are found by a linear search on ID, so the first
 * match wins; resource kinds are found by position.
 */
#include "client/definitions/tb_database.h"

std::shared_ptr<BuildingType> TBDatabase::GetBuildingType(int type) {
    TBDatabase* db = instance.get();
    if (!db)
        return nullptr;
    for (const auto& kind : db->Buildings)
        if (kind && kind->ID == type)
            return kind;
    return nullptr;
}

int TBDatabase::GetBuildingCount() {
    TBDatabase* db = instance.get();
    return db ? static_cast<int>(db->Buildings.size()) : 0;
}

std::shared_ptr<PayDef> TBDatabase::GetPayDef(int id) {
    TBDatabase* db = instance.get();
    // Index 0 is PayType::NONE and is refused: with four entries, ids 1 to 3 answer.
    if (!db || id < 1 || id >= static_cast<int>(db->Pays.size()))
        return nullptr;
    return db->Pays[static_cast<std::size_t>(id)];
}

engine::SpritePtr TBDatabase::GetPayDefIcon(int id) {
    auto def = GetPayDef(id);
    return def ? def->Icon : nullptr;
}

std::shared_ptr<ArmyType> TBDatabase::GetArmyType(int type) {
    TBDatabase* db = instance.get();
    if (!db)
        return nullptr;
    for (const auto& kind : db->Armies)
        if (kind && kind->ID == type)
            return kind;
    return nullptr;
}
