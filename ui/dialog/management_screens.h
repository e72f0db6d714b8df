#pragma once
// CreateManagementScreens: builds the town's management screens under its canvas: the
// building shop, the building info and upgrade dialogs, the army, skill and airship dialogs,
// the flying resource icons (KCanvas on the canvas itself), the quests with the HUD's quest
// badge, the rankings, the options and the nickname picker. Main thread.
namespace engine {
class GameObject;
}

void CreateManagementScreens(engine::GameObject* canvas);
