#pragma once
// The projectile, impact and skill-effect templates of the battle, registered on the current
// engine:
//   "Prefabs/Bullet/Defense/<id>"     the projectile of defence kind <id> (16 to 23): KBProjectile
//                                     on a rigid body with a small trigger; beams add a line
//                                     renderer, rockets a RocketLogic
//   "Prefabs/Impact/Defense/<id>"     its impact effect: particles and a trigger area
//   "Prefabs/Bullet/Wizard/OverShoot" the trigger carried along the wizard's overshoot beam
//                                     (WizardOverrun) and "Prefabs/Impact/Wizard/OverShoot" its
//                                     impact
//   the skill effects, their impacts and the mini dragon (battle/skill/skill_templates.h),
//                                     registered with these
// Main thread.
#include <string>
#include <vector>

namespace projectile_templates {

std::string DefenseProjectile(int buildingId);
std::string DefenseImpact(int buildingId);
// The shot of a unit kind (its KUnitWeapon's pool) and that shot's impact effect.
std::string ArmyProjectile(int unitId);
std::string ArmyImpact(int unitId);
inline constexpr const char* kWizardOverShoot = "Prefabs/Bullet/Wizard/OverShoot";
inline constexpr const char* kWizardOverShootImpact = "Prefabs/Impact/Wizard/OverShoot";
// The skill effects, by template index of the battle (skill_templates::EffectPaths).
const std::vector<std::string>& SkillEffects();

}  // namespace projectile_templates

void RegisterProjectileTemplates();
