#include "battle/battle_end_seams_install.h"

#include <vector>

#include "battle/fire/k_unit_base.h"
#include "battle/health/health_seams.h"
#include "battle/health/overtime_dmg.h"
#include "battle/scene/battle_end_seams.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

void InstallBattleEndSeams() {
    HealthSeams::battleEnded.install([](bool& ended) {
        // An end report that has arrived but is not shown yet ends the battle too: the server
        // has closed it already.
        if (SceneBattle* scene = SceneBattle::instance.get())
            ended = scene->GameEnd || scene->handoff()->b_canShowEndReport.load();
    });
    BattleEndSeams::stopUnitsUnder.install([](engine::Transform& root) {
        // References: stopping one must not leave the others dangling.
        std::vector<engine::Ref<KUnitBase>> units;
        for (KUnitBase* base : root.gameObject()->GetComponentsInChildren<KUnitBase>(true))
            units.emplace_back(base);
        for (const engine::Ref<KUnitBase>& base : units) {
            if (!base)
                continue;
            if (auto* behaviour = base->GetComponent<BEUnit>()) {
                behaviour->TargetReset();
                behaviour->state = UnitState::Idle;
            }
            base->Stop();
            base->stopAttacking = true;
        }
    });
    BattleEndSeams::stopOvertimeDamage.install([] {
        for (OvertimeDmg* ticking : engine::Object::FindObjectsOfType<OvertimeDmg>())
            ticking->StopTicking();
    });
}
