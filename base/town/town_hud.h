#pragma once
// The town's HUD as the town scene builds it, under "Canvas":
//   "PanelOverlay"              the counters' texts and fills: "LabelExp/{Fill,Level}",
//                               "LabelExp/NamePanel/Nickname", "ResourcePanel/Label{Gold,Wood,
//                               Stone,Iron}/{Text,Fill}", "ResourceGem/LabelGem/{Text,Fill}";
//                               the cup panel "CupPanel/Text"; the buttons "ButtonAttack",
//                               "ButtonStar", "ButtonShop", "ButtonShopBottom", "ButtonCup" and
//                               "ButtonOption"
//   "TutorialPanel"             the HUD's tutorial panel (hidden)
// The buttons are bound by the town: attack -> OnButtonAttack, shop -> OnButtonShop, bottom
// shop -> OnButtonHouse, star -> OnButtonQuest, cup -> OnButtonRanks, option ->
// OnButtonOption.
namespace engine {
class Transform;
}

// Paths below "Canvas".
inline constexpr const char* kTownHudPath = "PanelOverlay";
inline constexpr const char* kTownNicknamePath = "PanelOverlay/LabelExp/NamePanel/Nickname";
inline constexpr const char* kTownCupTextPath = "PanelOverlay/CupPanel/Text";
inline constexpr const char* kTownTutorialPanelPath = "TutorialPanel";

void CreateTownHud(engine::Transform* canvas);
