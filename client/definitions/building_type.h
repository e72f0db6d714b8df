#pragma once
// BuildingType: the kind of a placed building (the grid makes one for every building it adds):
// id, name, level icons, footprint, category, the maximum count per town-hall level when the
// server gave one, and the per-level definitions.
//
//   BuildingType kind(3, "Gold Mine", 3, 3, TargetType::Resource, &serverMaxCounts, "", "");
//   kind.GetMaxCount(2)   // how many may stand at town-hall level 2, none past the table
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/definitions/building_def.h"
#include "client/definitions/definition_kinds.h"
#include "engine/render/sprite.h"
#include "net/messages/town/database_responses.h"

class BuildingType {
  public:
    using MaxCountRecord = KorvelinGameComm::protocol::messages::generic::getdatabase::
        KGetKorvelinDatabaseResponseJsonTypes::MaxCount;
    using DefPtr = std::shared_ptr<BuildingDef>;

    // The army camp: no level icons, its icon is looked up by name.
    static constexpr int kArmyCampId = 9999;
    static constexpr int kLevelIcons = 10;

    // _MaxCount may be null (no limits given).
    BuildingType(int _ID, std::string _Name, int _TileX, int _TileZ, TargetType _Category,
                 const std::vector<MaxCountRecord>* _MaxCount, std::string _Info,
                 std::string _Desc);

    void Add(DefPtr def);
    // The last definition; none when there is none.
    DefPtr GetDefLast() const;
    // The definition of a 1-based level; none for 0 or less or above the count.
    DefPtr GetDefine(int level) const;
    // The first town-hall level (from 1) whose maximum count is above CurrentCount; -1 when
    // there is none or no limits were given.
    int GetMoreBuildTownLevel(int CurrentCount) const;
    // The highest 1-based level whose town-hall requirement is at most TownLevel; 1 when none
    // qualifies or there are no definitions.
    int GetMaxLevelByTownLevel(int TownLevel) const;
    // MaxCount at that index (a town-hall level); none without limits or past the table.
    std::optional<int> GetMaxCount(int townLevel) const;

    int ID = 0;
    std::string Name;
    engine::SpritePtr Icon;
    // One per level (0 to 9), a missing sprite as none; empty for the army camp.
    std::vector<engine::SpritePtr> Icons;
    std::string Info;
    std::string Desc;
    int TileX = 0;
    int TileZ = 0;
    TargetType Category = TargetType::Building;
    // Entry i: how many may stand at town-hall level i. Empty when no limits were given.
    std::optional<std::vector<int>> MaxCount;
    std::vector<DefPtr> Defs;
};
