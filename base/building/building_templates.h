#pragma once
// The building templates, registered on the current engine:
//   "Prefabs/Building/BuildingBase"          the building object: Building with its markers
//                                            ("Grid", "Area", "Arrows/Arrow{XMinus,XPlus,
//                                            ZMinus,ZPlus}", "RangeIn", "RangeOut", "Ruins",
//                                            "Selection", "UpgradeArrow"), the scaffold "Stand"
//                                            and the upgrade effects "Upgrade_1x1/3x3/4x4";
//                                            its badge and harvest-label templates are the
//                                            overlays' ones when those are registered
//   "Prefabs/Character/DragonBase"           the same object with the town dragon (DragonBase)
//   "Prefabs/Building/<id>/<id>"             one model per building kind: BuildingLogic with
//                                            the phases "lvl1".."lvl10"; the defences that
//                                            turn carry a "Turret" (TargetMovement) and its
//                                            "moveCoord" points in each phase; the airship's
//                                            model carries its Ship with badge and shadow
//   "Prefabs/Building/2/2_Side"              a wall's side piece
//   "Prefabs/Character/Dragon/Dragon_Male",
//   "Prefabs/Character/Dragon/Dragon_Female" the dragon models (Dragon with its clips)
//   "Materials/Tile<n>x<n>"                  the grid quad's material per footprint
// The game's scene registration calls this.
#include <string>

namespace building_templates {

// Clip names of the dragon models.
inline constexpr const char* kMaleIdle = "dragon_male_idle";
inline constexpr const char* kMaleMove = "dragon_male_fly";
inline constexpr const char* kMaleAttack = "dragon_male_attack";
inline constexpr const char* kFemaleIdle = "dragon_female_idle";
inline constexpr const char* kFemaleMove = "dragon_female_fly";
inline constexpr const char* kFemaleAttack = "dragon_female_attack";
// Level phases in every building model.
inline constexpr int kPhases = 10;

}  // namespace building_templates

void RegisterBuildingTemplates();
