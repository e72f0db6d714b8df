#pragma once
// The battle scene's objects for deployment: the unit and skill button templates, the landing
// places and the ground the taps hit, and the template the ships are made from.
namespace engine {
class GameObject;
}  // namespace engine

namespace deploy_parts {
inline constexpr const char* kUnitButtonTemplate = "Prefabs/UI/Battle/UnitButton";
inline constexpr const char* kItemButtonTemplate = "Prefabs/UI/Battle/ItemButton";
// The airship's model (its levels are the ship models).
inline constexpr const char* kShipTemplate = "Prefabs/Building/28/28";
inline constexpr int kLandingPlaceCount = 4;
}  // namespace deploy_parts

// The two button templates: the border image, under "Background" (the control) the "Icon"
// and the "Text".
void RegisterBattleButtonTemplates();
// "ShipPlace" with kLandingPlaceCount strips "ShipPlace1".. along the four edges of the grid,
// each with a flat collider a tap can hit.
engine::GameObject* CreateLandingPlaces();
// A flat collider tagged "Ground" whose top is the ground plane, for the taps and skills.
engine::GameObject* CreateBattleGroundPlane();
