/*
 * Routes the battle's two result seams to the UI: damage reports to the panel's stars and
 * percentage, the end report to the result dialog.
 */
#include "battle/result/result_seams_install.h"

#include "battle/result/enemy_damage_panel.h"
#include "battle/result/ui_dialog_battle_result.h"
#include "battle/scene/battle_seams.h"

void InstallBattleResultSeams() {
    BattleResultSeams::damageProgress.install([](int stars, int progress) {
        // Looked up on each call, so a report that finds no panel is dropped.
        if (EnemyDamagePanel* panel = EnemyDamagePanel::instance.get()) {
            panel->AddStar(stars);
            panel->AddProgress(progress);
        }
    });
    BattleResultSeams::showResult.install(
        [](bool isWin, const KEndAttackReport& rep) { UIDialogBattleResult::Show(isWin, rep); });
}
