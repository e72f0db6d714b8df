#pragma once
// The unit templates, registered on the current engine:
//   "Prefabs/Army/<n>/<n>"            n = 1..9, one per unit kind (unit_kinds.h): the unit
//                                     object on the "Unit" layer with a sphere collider,
//                                     BEUnit set from the kind's row, an Animation with the
//                                     kind's idle, walk and attack clips, the death sound
//                                     "Sounds/Army/<name>_dead" and the children
//                                     "ProjectileRoot", "Target", "LaserTarget" (laser kinds),
//                                     "SelectMark" and "Shadow"; the fire control, the gun and
//                                     the health are added by UnitTemplateSeams::equip
//   "Prefabs/Bullet/UnitHeal/heal_1"  the heal effect every unit carries (a particle system)
// The game's scene registration calls this.
#include <string>

namespace engine {
class GameObject;
}
struct UnitKind;

namespace unit_templates {

inline constexpr const char* kProjectileRoot = "ProjectileRoot";
inline constexpr const char* kTarget = "Target";
inline constexpr const char* kLaserTarget = "LaserTarget";
inline constexpr const char* kSelectMark = "SelectMark";
inline constexpr const char* kShadow = "Shadow";
inline constexpr float kColliderRadius = 0.3f;

}  // namespace unit_templates

void RegisterUnitTemplates();
// Builds one unit object of a kind on a template's root, as the unit templates above do (for
// unit kinds of their own, such as the summoned mini dragon).
void BuildUnitModel(engine::GameObject& root, const UnitKind& kind);
