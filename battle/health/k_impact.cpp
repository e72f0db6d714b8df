/*
 * Turns trigger contacts into damage, stuns and weakened defences. OnTriggerEnter sorts each
 * contact by the kind of impact: a skill deals plain damage, a unit's impact and a defence's
 * impact each have a method of their own. A defence's stun field records the units it holds in a
 * list; OnTriggerExit takes out single units, and releaseUnits lets go of the rest when the area
 * is disabled or destroyed.
 */
#include "battle/health/k_impact.h"

#include <algorithm>

#include "battle/fire/fire_seams.h"
#include "battle/fire/k_unit_base.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/health/overtime_dmg.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace {

// Damage over time a unit's impact leaves on a building: per tick, seconds, seconds per tick.
constexpr float kOvertimeDamage = 20.0f;
constexpr float kOvertimeDuration = 5.0f;
constexpr float kOvertimeWait = 0.1f;

// A unit goes back to chasing unless the battle has already frozen the field.
void backToChase(engine::GameObject& unit) {
    if (const KUnitBase* unitBase = unit.GetComponent<KUnitBase>())
        if (unitBase->stopAttacking)
            return;
    FireSeams::setUnitState.call(&unit, unit_state::Chase);
}

}  // namespace

void KImpact::Start() {
    units.clear();
}

void KImpact::OnDisable() {
    releaseUnits();
}

void KImpact::OnDestroy() {
    releaseUnits();
}

// Runs from both OnDisable and OnDestroy. The first call empties the list, so a second one finds
// nothing to release.
void KImpact::releaseUnits() {
    if (!isDefense()) {
        units.clear();
        return;
    }
    // The list is moved out before the loop, so that a state change which touches it cannot upset
    // the iteration.
    auto stunned = std::move(units);
    units.clear();
    for (const auto& unit : stunned)
        if (unit && unit->CompareTag("Unit"))
            backToChase(*unit);
}

void KImpact::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject())
        return;
    engine::GameObject& go = *other->gameObject();
    if (isSkill) {
        if (go.CompareTag("Building") || go.CompareTag("IgnoreByProjectile"))
            if (BEHealth* health = go.GetComponent<BEHealth>())
                health->OnDamage(f_damage);
    } else if (isUnit) {
        enterAsUnitImpact(go);
    } else {
        enterAsDefenseImpact(go);
    }
}

void KImpact::enterAsUnitImpact(engine::GameObject& go) {
    BEHealth* health = go.GetComponent<BEHealth>();
    // Objects with this tag are hurt only when the flag is set. They then stop at the tag check
    // below, so they are not damaged twice.
    if (canDamageIgnore && go.CompareTag("IgnoreByProjectile") && health)
        health->OnDamage(f_damage);
    if (!go.CompareTag("Building") || !health)
        return;
    if (halfDamageOnWeapon)
        HealthSeams::setDefenseDamageHalved.call(&go, true);
    // The search includes inactive children, so an effect that is present but switched off also
    // blocks a second one.
    if (overTimeEffect && go.GetComponentsInChildren<OvertimeDmg>(true).empty()) {
        if (engine::GameObject* made =
                engine::Object::Instantiate(overTimeEffect, go.transform())) {
            made->transform()->setLocalPosition(glm::vec3(0.0f));
            if (OvertimeDmg* overtime = made->GetComponent<OvertimeDmg>())
                overtime->InitOvertimeDamage(kOvertimeDamage, kOvertimeDuration, kOvertimeWait,
                                             health, false);
        }
    }
    // This comes on top of the first tick, which InitOvertimeDamage deals at once. With f_damage
    // 50, a building that newly gets the effect loses 20 and then 50.
    health->OnDamage(f_damage);
}

void KImpact::enterAsDefenseImpact(engine::GameObject& go) {
    if (!go.CompareTag("Unit"))
        return;
    if (b_isStun) {
        FireSeams::setUnitState.call(&go, unit_state::Idle);
        if (KUnitBase* unitBase = go.GetComponent<KUnitBase>())
            unitBase->Stop();
        // A unit can enter again while it is still listed; keeping it once means it is sent back
        // to chase once.
        if (std::find(units.begin(), units.end(), engine::Ref<engine::GameObject>(&go)) ==
            units.end())
            units.emplace_back(&go);
    }
    transform()->setEulerAngles(glm::vec3(0.0f));
    if (BEHealth* health = go.GetComponent<BEHealth>())
        health->OnDamage(f_damage);
}

void KImpact::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->gameObject())
        return;
    engine::GameObject& go = *other->gameObject();
    if (isDefense() && go.CompareTag("Unit")) {
        // Dropped from the list before the chase order, so that a later releaseUnits does not send
        // the unit off again.
        units.erase(std::remove(units.begin(), units.end(), engine::Ref<engine::GameObject>(&go)),
                    units.end());
        backToChase(go);
    }
    if (isUnit && halfDamageOnWeapon)
        HealthSeams::setDefenseDamageHalved.call(&go, false);
}
