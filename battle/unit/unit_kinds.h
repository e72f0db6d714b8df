#pragma once
// The values of the unit kinds 1 to 9: one row per kind, read by the unit templates
// (unit_templates.cpp) and handed to the fire control's and gun's set-up through
// UnitTemplateSeams::equip. The kind id is the number in the template path "Prefabs/Army/n/n"
// and equals the fire control's unit type (KUnitBase::eUnitType) of that kind.
//
// Fixed by the game's rules: the type, the attack type, the target preference, the healer's
// heal mode and the points the weapon looks for. Chosen for this client (balance values, no
// source gives them): ranges, shot delay, projectile speed and hit distance, walking and
// turning speed, and which kinds fly.
#include <array>
#include <optional>
#include <string>

#include "client/definitions/definition_kinds.h"

// BEUnit::eMovType.
enum class MovType : int { Ground = 0, Air = 1, Both = 2 };

// KUnitBase::eArmyAttackType values.
namespace unit_attack {
inline constexpr int eAT_NONE = -1;
inline constexpr int eAT_SINGLE = 0;
inline constexpr int eAT_CANNONBALL = 1;
inline constexpr int eAT_LASER = 2;
inline constexpr int eAT_ROCKET = 3;
inline constexpr int eAT_RAPID = 4;
inline constexpr int eAT_HIT = 5;
inline constexpr int eAT_HEAL = 6;
}  // namespace unit_attack

struct UnitKind {
    int id = 0;
    const char* name = "";
    int eu_type = 0;
    int attackType = unit_attack::eAT_NONE;
    float f_rangeToShoot = 5.0f;
    float f_rangeStartToShoot = 0.0f;
    float f_shootDelay = 1.0f;
    float f_shootSpeed = 10.0f;
    float f_rangeToHit = 0.3f;
    bool b_rotProjToEnemy = false;
    float moveSpeed = 5.0f;
    float rotateSpeed = 5.0f;
    TargetType ePreferType = TargetType::Building;
    MovType eMovType = MovType::Ground;
};

namespace unit_kinds {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 9;

// The nine rows, kind 1 first.
const std::array<UnitKind, 9>& All();
// The row of a kind; none outside 1..9.
std::optional<UnitKind> Find(int id);
// "Prefabs/Army/" + id + "/" + id.
std::string TemplatePath(int id);
// Clip names of a kind's model: "<name>_idle", "<name>_move", "<name>_attack".
std::string IdleClip(const UnitKind& kind);
std::string MoveClip(const UnitKind& kind);
std::string AttackClip(const UnitKind& kind);
// The death sound of a kind's model: "Sounds/Army/<name>_dead".
std::string DeadSoundPath(const UnitKind& kind);

}  // namespace unit_kinds
