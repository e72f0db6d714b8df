/*
 * Deals repeated damage to one building for as long as its particle system plays.
 * InitOvertimeDamage stores the target and deals the first tick; Update then adds up frame time
 * and deals the others. StopTicking clears canUpdate, which Update checks before anything else.
 */
#include "battle/health/overtime_dmg.h"

#include "battle/health/be_health.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"

void OvertimeDmg::Awake() {
    if (!particle)
        particle = GetComponent<engine::ParticleSystem>();
}

void OvertimeDmg::InitOvertimeDamage(float damage, float duration, float wait, BEHealth* target,
                                     bool needEffect) {
    buildingHealth = target;
    f_damage = damage;
    waitTime = wait;
    if (needEffect && particle) {
        particle->Stop();
        particle->duration = duration;
        particle->Play();
    }
    if (buildingHealth)
        buildingHealth->OnDamage(f_damage);
}

void OvertimeDmg::Update() {
    if (!canUpdate)
        return;
    if (!particle) {
        engine::Transform* parent = transform()->parent();
        engine::Log::warning(
            "Particle is null on: " + (parent ? parent->gameObject()->name() : std::string()) +
            "; and the particle is: " + gameObject()->name());
        return;
    }
    if (!particle->isPlaying())
        return;
    timer += static_cast<float>(engine::Time::deltaTime());
    // The timer restarts at zero and drops any surplus, so ticks fall on frame boundaries: with a
    // wait of 0.1 and frames of 0.06 seconds, one comes every second frame, 0.12 seconds apart.
    if (timer > waitTime) {
        if (buildingHealth)
            buildingHealth->OnDamage(f_damage);
        timer = 0.0f;
    }
}

void OvertimeDmg::StopTicking() {
    canUpdate = false;
    if (particle && particle->isPlaying())
        particle->Stop();
}

void OvertimeDmg::OnDestroy() {
    canUpdate = false;
    if (particle && particle->isPlaying()) {
        particle->Stop();
        engine::Object::Destroy(particle.get());
    }
}
