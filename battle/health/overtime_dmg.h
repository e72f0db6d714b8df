#pragma once
// OvertimeDmg: damage ticking on one building while its particle effect plays (left by a
// unit's impact, or by the numbing skill). Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

class BEHealth;

class OvertimeDmg : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> particle;
    float f_damage = 0.0f;
    engine::Ref<BEHealth> buildingHealth;
    float waitTime = 1.0f;
    float timer = 0.0f;
    bool canUpdate = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the ticks on the target: the first at once, then one every `wait` seconds while
    // the effect plays. With needEffect the effect is played again for `duration` seconds;
    // otherwise the effect's own duration applies.
    void InitOvertimeDamage(float damage, float duration, float wait, BEHealth* target,
                            bool needEffect);
    // No further tick (the battle has ended): canUpdate false and the effect stopped.
    void StopTicking();
};
