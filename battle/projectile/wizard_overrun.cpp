/*
 * Turns a building's entry into the trigger into a played impact effect. The contact is filtered
 * by tag and by the beam's own target; the effect is made on first need, kept in ps_impact, and
 * then moved and replayed for later hits. As one effect serves them all, a new hit takes it away
 * from the building hit before.
 */
#include "battle/projectile/wizard_overrun.h"

#include "battle/projectile/impact_lifetime.h"
#include "battle/projectile/projectile_seams.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

void WizardOverrun::OnTriggerEnter(engine::Collider* other) {
    if (!other)
        return;
    engine::GameObject* hit = other->gameObject();
    if (!hit->CompareTag("Building"))
        return;
    // With no target set, no building is exempt.
    if (t_notToShoot && hit == t_notToShoot->gameObject())
        return;
    if (!ps_impact && go_impactPrefab) {
        if (engine::GameObject* made = engine::Object::Instantiate(go_impactPrefab)) {
            // Kept hidden until a hit has given it its damage and place.
            made->SetActive(false);
            ps_impact = made->GetComponent<engine::ParticleSystem>();
            if (ps_impact && !made->GetComponent<ImpactLifetime>())
                made->AddComponent<ImpactLifetime>();
        }
    }
    engine::ParticleSystem* particles = ps_impact.get();
    if (!particles)
        return;
    engine::GameObject* effect = particles->gameObject();
    effect->SetActive(true);
    bool hasImpact = false;
    ProjectileSeams::impactSet.call(*effect, ImpactShot{f_damage, false, 0.0f}, hasImpact);
    effect->transform()->setPosition(hit->transform()->position());
    // The trigger's local position serves as the direction: at (0, 0, 5) it normalizes to (0, 0,
    // 1), and the effect's up axis is turned onto z.
    effect->transform()->setRotation(engine::Quaternion::FromToRotation(
        glm::vec3(0.0f, 1.0f, 0.0f), engine::Vector3::Normalize(transform()->localPosition())));
    particles->Play();
}
