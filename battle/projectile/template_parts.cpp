/*
 * Fits a template's object with ready-configured parts, a one-shot particle system or a trigger
 * sphere, so that the templates share the same settings.
 */
#include "battle/projectile/template_parts.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

namespace template_parts {

engine::ParticleSystem* particles(engine::GameObject& go, float seconds) {
    auto* system = go.AddComponent<engine::ParticleSystem>();
    system->loop = false;
    system->playOnAwake = false;
    system->duration = seconds;
    system->startLifetime = seconds;
    // Handed back so that the caller can adjust the effect beyond these defaults.
    return system;
}

void trigger(engine::GameObject& go, float radius) {
    auto* sphere = go.AddComponent<engine::SphereCollider>();
    sphere->setRadius(radius);
    sphere->setIsTrigger(true);
}

}  // namespace template_parts
