#pragma once
// BuildingDef: the definition of one level of a kind of building. Amount arrays are indexed by
// PayType.
#include <array>
#include <memory>

#include "client/definitions/definition_kinds.h"
#include "engine/core/resources.h"

struct BuildingDef {
    std::shared_ptr<engine::Template> prefab;
    int HitPoint = 0;
    std::array<int, kPayTypeCount> BuildPrice{};
    int BuildTime = 0;
    int RewardExp = 0;
    int TownHallLevelRequired = 0;
    PayType eProductionType = PayType::NONE;
    std::array<int, kPayTypeCount> ProductionPerHour{};
    // Per second.
    std::array<float, kPayTypeCount> ProductionRate{};
    std::array<int, kPayTypeCount> Capacity{};
    int TrainingQueueMax = 16;
    int TroopCapacity = 16;
    // Towers.
    float DamagePerSecond = 0.0f;
    float DamagePerShot = 0.0f;
    float Range = 0.0f;
    float AttackSpeed = 0.0f;
    int eDamageType = 0;
    TargetType eTagetType = TargetType::Building;
    int BuildingLevel = 0;
    int Model = 0;
};
