#pragma once
// KImpact: the trigger area of an impact effect (an explosion, a stun field, a skill blast).
// A skill's or a unit's impact damages the buildings that enter it; a unit's impact may halve
// a defence's damage while it is inside and leaves damage over time on a building (one at a
// time per building). A defence's impact acts on units: it damages them and, as a stun field,
// holds them idle until they leave the area or the area ends. Main thread.
//
// The engine sends no trigger exit when the area itself is switched off, so a stun field also
// lets its units go when it is deactivated (given back to its pool) or destroyed.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class KImpact : public engine::Component {
  public:
    bool b_isStun = false;
    float f_damage = 0.0f;
    float f_duration = 0.0f;
    bool isUnit = false;
    bool isSkill = false;
    bool canDamageIgnore = false;
    bool halfDamageOnWeapon = false;
    // The units this area stunned (their objects; each carries a BEUnit).
    std::vector<engine::Ref<engine::GameObject>> units;
    std::shared_ptr<engine::Template> overTimeEffect;

    // A defence's impact: neither a unit's nor a skill's.
    bool isDefense() const { return !isUnit && !isSkill; }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    void enterAsUnitImpact(engine::GameObject& other);
    void enterAsDefenseImpact(engine::GameObject& other);
    // Sets every unit still stunned back to chase and forgets them.
    void releaseUnits();
};
