#pragma once
// Seams through which the health of units and buildings, the impact areas and the damage over
// time reach the unit registry, the battle and town scenes and the defences, which are built
// elsewhere. Each is a Hook (client/hooks/hook.h) named after the call it stands for; with none
// installed the call does nothing (a query leaves its answer as it was).
//
// All of them are called on the main thread.
#include <optional>
#include <string>

#include "client/hooks/hook.h"

namespace engine {
class GameObject;
}  // namespace engine
class Building;

struct HealthSeams {
    // id = unit->GetComponent<BEUnit>()->shipUniqueID: the ship unique id of a unit's object.
    static inline Hook<engine::GameObject*, std::string&> unitShipUniqueID;
    // BEUnitManager::instance: the unit is taken out of unit group 0 and liveCount =
    // GetLiveUnitCount() (the town's tutorial raid lost a unit).
    static inline Hook<engine::GameObject*, int&> removeTownUnit;
    // SceneTown::instance->continueTutorial(): the tutorial raid is over.
    static inline Hook<> continueTutorial;
    // exists = SceneBattle::instance is set.
    static inline Hook<bool&> battleSceneExists;
    // ended = SceneBattle::instance->GameEnd: the server's end report has been taken. Nothing
    // is reported to the server after that, whatever still dies on the field.
    static inline Hook<bool&> battleEnded;
    // SceneBattle::instance->updateUnitDeadCount(shipUniqueID): one more lost unit.
    static inline Hook<const std::string&> updateUnitDeadCount;
    // SceneBattle::instance->BuildingDestroyed(building), in battle only: the building leaves
    // the ground's list of the fight.
    static inline Hook<Building&> buildingDestroyed;
    // seconds = centre->GetComponent<KDefenseBase>()->f_stunDuration, left empty when the
    // object carries no defence.
    static inline Hook<engine::GameObject*, std::optional<float>&> defenseStunDuration;
    // KDefenseBase on the object, if any: f_damage = f_dmgTemp * 0.5 when halved, else
    // f_damage = f_dmgTemp (always from its base damage).
    static inline Hook<engine::GameObject*, bool> setDefenseDamageHalved;
};
