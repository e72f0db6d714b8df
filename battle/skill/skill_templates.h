#pragma once
// The skill templates, registered on the current engine:
//   "Prefabs/Skill/<name>"              the seven skill effects (Lightning, Flare, Numb, Fire,
//                                       Fog, Summon, Heal): particles and a trigger sphere with
//                                       the effect's SkillLogic and SkillProjectileLogic, and
//                                       the particle children their logic times: the fog's
//                                       "Mist"; the numb's "Base_circle" (with a child that has
//                                       a child) and "electric"; the flare's "shadow", "smoke"
//                                       and "fire". "Fire" is one of the dragon's fireballs (a
//                                       small trigger on a rigid body).
//   "Prefabs/Skill/Impact/Fire"         a fireball's impact: particles and a skill KImpact
//                                       that hurts the buildings it touches, switched off when
//                                       its particles end
//   "Prefabs/Skill/Impact/Numb"         the numb's mark on a building: particles with an
//                                       OvertimeDmg
//   "Prefabs/Character/Dragon/Dragon_mini"  the summoned mini dragon: a flying unit of type
//                                       eUT_MINI_DRAGON built like the unit templates, with its
//                                       shot "Prefabs/Bullet/Army/10" and that shot's impact
// Registered with the projectile templates. Main thread.
#include <string>
#include <vector>

#include "battle/unit/unit_kinds.h"

namespace skill_templates {

// The effect templates by the battle's template index (lightning 0, flare 1, numb 2, fire 3,
// fog 4, summon 5, heal 6).
const std::vector<std::string>& EffectPaths();
inline constexpr const char* kFireImpact = "Prefabs/Skill/Impact/Fire";
inline constexpr const char* kNumbImpact = "Prefabs/Skill/Impact/Numb";
inline constexpr const char* kMiniDragon = "Prefabs/Character/Dragon/Dragon_mini";
// The mini dragon's row, in the form of the unit kinds' rows (its id is its unit type, 10).
const UnitKind& MiniDragonKind();

}  // namespace skill_templates

void RegisterSkillTemplates();
