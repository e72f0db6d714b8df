/*
 * Installs two handlers that pass battle values and the enabled state on to the model's
 * components. Both look the components up on every call, so neither keeps state and a model
 * without them is left alone.
 */
#include "battle/defense/defense_hooks.h"

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "base/building/building_seams.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "engine/core/game_object.h"

void InstallDefenseHooks() {
    GroundSeams::battleDefense.install([](Building& building, float rangeTo, float rangeFrom,
                                          float damage, float stunDuration, bool inUpgrade) {
        engine::GameObject* model = building.goCenter.get();
        // A building without a centre model has nothing to receive the values.
        if (!model)
            return;
        if (auto* defense = model->GetComponent<KDefenseBase>())
            defense->SetBattleValues(rangeTo, rangeFrom, damage, stunDuration, inUpgrade);
    });
    BuildingModelSeams::enableDefense.install([](engine::GameObject& model, bool enabled) {
        if (auto* defense = model.GetComponent<KDefenseBase>())
            defense->setEnabled(enabled);
        // Looked up independently of KDefenseBase.
        if (auto* weapon = model.GetComponent<KWeapon>())
            weapon->setEnabled(enabled);
    });
}
