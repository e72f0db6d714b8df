#pragma once
// The parts the projectile, impact and skill-effect templates build their objects from.
// Main thread.
namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace template_parts {

// A ParticleSystem on go that plays once for `seconds` when started (not on awake) and whose
// particles live as long.
engine::ParticleSystem* particles(engine::GameObject& go, float seconds);
// A trigger sphere of `radius` on go.
void trigger(engine::GameObject& go, float radius);

}  // namespace template_parts
