/*
 * Switches its object off once the particles stop; an object without a particle system stays on.
 */
#include "battle/projectile/impact_lifetime.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

void ImpactLifetime::Update() {
    auto* particles = GetComponent<engine::ParticleSystem>();
    if (particles && !particles->isPlaying())
        gameObject()->SetActive(false);
}
