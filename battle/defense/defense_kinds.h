#pragma once
// The defence kinds (building ids 16 to 26): how each fires, its gun's values and the paths of
// its projectile and impact templates, and the equipment RegisterDefenseModels adds to the
// building models of these kinds.
//
// In battle the ranges, damage and stun time come from the server's building data (the ground
// sets them, defense_battle_values.h); the values here are what a model starts with (used by
// the town's tutorial raid and in tests). Main thread.
#include <string>
#include <vector>

#include "battle/defense/defense_type.h"

namespace engine {
class GameObject;
}

struct DefenseKind {
    int id = 0;
    const char* name = "";
    DefenseType type = DefenseType::eBT_NONE;
    float rangeToShoot = 0.0f;
    float nonrangeToShoot = 0.0f;
    float shootDelay = 0.0f;
    float damage = 0.0f;
    float stunDuration = 0.0f;
    float shootSpeed = 0.0f;
    float rangeToHit = 0.0f;
    bool rotProjToEnemy = false;
    bool laserPointShooter = false;
    bool crossbow = false;
    // projectile template; empty for a trap
    std::string projectile;
};

namespace defense_kinds {

// Names of the points in a defence model: in each level phase the muzzle and the aim point, on
// the model the beam's end and, for the crossbow tower, the bow under the first phase.
inline constexpr const char* kMuzzle = "Root";
inline constexpr const char* kAim = "Target";
inline constexpr const char* kLaserEnd = "LaserTarget";
inline constexpr const char* kCrossbow = "Crossbow";
inline constexpr const char* kCrossbowArrow = "Arrow";
inline constexpr const char* kCrossbowClip = "crossbow_shoot";

// Every defence kind, by id.
const std::vector<DefenseKind>& All();
// The kind of a building id; nullptr for a building that is no defence.
const DefenseKind* Find(int buildingId);
// The path of a building kind's model template.
std::string ModelPath(int buildingId);

// Adds KDefenseBase, KWeapon (and Crossbow) with the kind's values and the named points to a
// building model (the root of "Prefabs/Building/<id>/<id>"). Nothing when it has them already.
void Equip(engine::GameObject& model, const DefenseKind& kind);

}  // namespace defense_kinds

// Wraps the registered model templates of the defence kinds so that each instance is equipped
// (call after RegisterBuildingTemplates), and registers the projectile templates.
void RegisterDefenseModels();
