#pragma once
// The battle scene's result objects, built in code: the damage display of the HUD and the
// result dialog. Main thread.
namespace engine {
class Transform;
}
class EnemyDamagePanel;
class UIDialogBattleResult;

// "EnemyDamagePanel" under parent: three inactive stars "Star1" to "Star3" (particle effects)
// and the text "Progress".
EnemyDamagePanel* CreateEnemyDamagePanel(engine::Transform* parent);

// "UIDialogBattleResult" under parent (inactive until shown): its panel "Dialog" holds "Info",
// the lists "Rewards" and "Casualties" with their empty texts "NoReward" and "NoCasualties",
// the OK button "ButtonOk" and "StarPanel" with three inactive stars.
UIDialogBattleResult* CreateBattleResultDialog(engine::Transform* parent);
