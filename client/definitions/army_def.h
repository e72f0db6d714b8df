/*
 * Plain records with default values: an ArmyType holds what the levels of a kind share and lists
 * its ArmyDef entries in Defs, while static helpers build the resource paths.
 */
#pragma once
// Unit definitions: a kind of unit (ArmyType) with one ArmyDef per level.
#include <memory>
#include <string>
#include <vector>

#include "client/definitions/definition_kinds.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"

struct ArmyDef {
    // "Prefabs/Army/" + kind name + "_" + level.
    static std::string PrefabPath(const std::string& kindName, int level) {
        // Kind "Archer" at level 2 gives "Prefabs/Army/Archer_2"; the level is not padded or
        // checked.
        return "Prefabs/Army/" + kindName + "_" + std::to_string(level);
    }
    std::shared_ptr<engine::Template> prefab;
    float DamagePerSecond = 0.0f;
    int HitPoint = 0;
    int TrainingCost = 0;
    int ResearchCost = 0;
    int LaboratoryLevelRequired = 0;
    int ResearchTime = 0;
};

struct ArmyType {
    // "Icons/Army/" + name.
    static std::string IconPath(const std::string& name) { return "Icons/Army/" + name; }
    int ID = 0;
    std::string Name;
    engine::SpritePtr Icon;
    std::string Info;
    std::string Desc;
    TargetType eFavoriteTarget = TargetType::Building;
    int eDamageType = 0;
    int eTargets = 0;
    int HousingSpace = 0;
    // Stays 10, not 0, when nothing sets it.
    int TrainingTime = 10;
    float MoveSpeed = 0.0f;
    float AttackSpeed = 0.0f;
    int BarrackLevelRequired = 0;
    float AttackRange = 0.0f;
    // Shared pointers, so a definition stays alive while another holder uses it.
    std::vector<std::shared_ptr<ArmyDef>> Defs;
};
