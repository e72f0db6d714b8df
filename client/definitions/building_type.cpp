/*
 * Describes one kind of building. The constructor loads the icons and turns the town-hall records
 * into a table indexed by level; Add then appends the level definitions that the getters read. Add
 * them in order from level 1, because position alone decides the level.
 */
#include "client/definitions/building_type.h"

#include "engine/core/resources.h"

namespace {

engine::SpritePtr loadSprite(const std::string& path) {
    // A missing icon is expected for many kinds: none, without a warning per level.
    if (!engine::Resources::Exists(path))
        return nullptr;
    return engine::Resources::Load<engine::Sprite>(path);
}

}  // namespace

BuildingType::BuildingType(int _ID, std::string _Name, int _TileX, int _TileZ, TargetType _Category,
                           const std::vector<MaxCountRecord>* _MaxCount, std::string _Info,
                           std::string _Desc)
    : ID(_ID), Name(std::move(_Name)) {
    // The army camp skips the level icons, so Icons stays empty and Icon is loaded by name below.
    if (ID != kArmyCampId) {
        const std::string base = "Icons/Building/" + std::to_string(ID) + "/lvl";
        // A missing file adds a null entry, which keeps index n matched to file n.
        for (int n = 0; n < kLevelIcons; ++n)
            Icons.push_back(loadSprite(base + std::to_string(n)));
    }
    Icon = !Icons.empty() ? Icons.front() : loadSprite("Icons/Building/" + Name);
    Info = std::move(_Info);
    Desc = std::move(_Desc);
    TileX = _TileX;
    TileZ = _TileZ;
    Category = _Category;
    if (_MaxCount && !_MaxCount->empty()) {
        std::vector<int> counts(_MaxCount->size(), 0);
        // Records 0:0, 1:2 and 2:3 give [0, 2, 3]. A level without a record stays 0, and the first
        // of duplicates wins.
        for (std::size_t i = 0; i < counts.size(); ++i)
            for (const MaxCountRecord& record : *_MaxCount)
                if (record.THLvl == static_cast<int>(i)) {
                    counts[i] = record.BuildCount;
                    break;
                }
        MaxCount = std::move(counts);
    }
}

void BuildingType::Add(DefPtr def) {
    Defs.push_back(std::move(def));
}

BuildingType::DefPtr BuildingType::GetDefLast() const {
    return Defs.empty() ? nullptr : Defs.back();
}

BuildingType::DefPtr BuildingType::GetDefine(int level) const {
    if (level <= 0 || level > static_cast<int>(Defs.size()))
        return nullptr;
    return Defs[static_cast<std::size_t>(level - 1)];
}

// With [0, 2, 3] and a count of 2 the answer is level 2; with 3 it is -1.
int BuildingType::GetMoreBuildTownLevel(int CurrentCount) const {
    if (!MaxCount)
        return -1;
    // Entry i is town-hall level i; levels start at 1.
    for (std::size_t i = 1; i < MaxCount->size(); ++i)
        if ((*MaxCount)[i] > CurrentCount)
            return static_cast<int>(i);
    return -1;
}

int BuildingType::GetMaxLevelByTownLevel(int TownLevel) const {
    // Searches from the top: requirements 1, 3, 5 at town level 4 give 2.
    for (std::size_t i = Defs.size(); i > 0; --i) {
        const DefPtr& def = Defs[i - 1];
        if (def && def->TownHallLevelRequired <= TownLevel)
            return static_cast<int>(i);
    }
    return 1;
}

std::optional<int> BuildingType::GetMaxCount(int townLevel) const {
    if (!MaxCount || townLevel < 0 || townLevel >= static_cast<int>(MaxCount->size()))
        return std::nullopt;
    return (*MaxCount)[static_cast<std::size_t>(townLevel)];
}
