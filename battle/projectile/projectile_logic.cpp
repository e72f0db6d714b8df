/*
 * Flies a cosmetic shot, stops it on a building, fades its trail and switches the object off,
 * ready for another activation. Awake finds the components and builds the launch velocity;
 * OnEnable restores the look and launches. A contact with a building halts the body, plays the
 * impact and, given a trail, sets b_canFade, which hands the rest to Update. A timer started in
 * OnEnable ends shots that hit nothing, except flames, which it leaves alone.
 */
#include "battle/projectile/projectile_logic.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace {

constexpr float kTrailAlpha = 0.8f;
// A trail that starts at 0.8 and loses 2 per second is gone after 0.4 seconds.
constexpr float kFadePerSecond = 2.0f;
constexpr float kAimSpreadDegrees = 1.0f;

}  // namespace

void ProjectileLogic::Awake() {
    if (go_impactPrefab) {
        if (engine::GameObject* impact = engine::Object::Instantiate(go_impactPrefab)) {
            ps_impact = impact->GetComponent<engine::ParticleSystem>();
            if (ps_impact)
                ps_impact->Stop();
        }
    }
    bc_collider = GetComponent<engine::BoxCollider>();
    rb_rigidbody = GetComponent<engine::Rigidbody>();
    if (!tr_renderer)
        tr_renderer = GetComponentInChildren<engine::TrailRenderer>(true);
    // Taken from f_speed once, so a later change of f_speed does not alter the launch; OnEnable
    // rotates it to the object's facing.
    v3_forwardSpeed = glm::vec3(0.0f, 0.0f, 1.0f) * f_speed;
}

void ProjectileLogic::OnEnable() {
    // The spread has to come before the launch below, which aims the velocity by the rotation.
    if (ept_type == eProjType::ePT_RAPID) {
        const glm::vec3 offset(engine::Random::Range(-kAimSpreadDegrees, kAimSpreadDegrees),
                               engine::Random::Range(-kAimSpreadDegrees, kAimSpreadDegrees),
                               engine::Random::Range(-kAimSpreadDegrees, kAimSpreadDegrees));
        transform()->setEulerAngles(engine::Quaternion::ToEuler(transform()->rotation()) + offset);
    }
    if (!transform()->children().empty()) {
        go_child = transform()->GetChild(0)->gameObject();
        go_child->SetActive(true);
        engine::TrailRenderer* trail = tr_renderer.get();
        if (auto material = trail ? trail->material() : nullptr) {
            // A finished fade leaves the alpha at 0, so without this reset a reused shot would fly
            // with an invisible trail.
            engine::Color color = material->GetColor("_Color");
            color.a = kTrailAlpha;
            material->SetColor("_Color", color);
        }
        if (engine::Rigidbody* body = rb_rigidbody.get())
            body->setVelocity(transform()->rotation() * v3_forwardSpeed);
        b_canMove = true;
    }
    if (engine::BoxCollider* box = bc_collider.get())
        box->setEnabled(true);
    // Counts from activation, not from the hit: a shot that hits at 0.8 s goes off 0.2 s later,
    // its trail faded only from 0.8 to 0.4.
    if (ept_type != eProjType::ept_FLAME_THROWER)
        StartCoroutine(switchOffAfter(kLifeTime));
}

void ProjectileLogic::OnDisable() {
    b_canFade = false;
    b_canMove = false;
}

engine::Routine ProjectileLogic::switchOffAfter(float seconds) {
    co_await engine::wait::seconds(seconds);
    gameObject()->SetActive(false);
}

void ProjectileLogic::showImpact() {
    engine::ParticleSystem* particles = ps_impact.get();
    if (!particles)
        return;
    particles->gameObject()->SetActive(true);
    particles->transform()->setPosition(transform()->position());
    particles->Play();
}

void ProjectileLogic::OnTriggerEnter(engine::Collider* other) {
    if (!other)
        return;
    engine::GameObject* hit = other->gameObject();
    const bool passes =
        ept_type == eProjType::ePT_ICE_LASER || ept_type == eProjType::ept_FLAME_THROWER;
    if (passes) {
        if (hit->CompareTag("Building") || hit->CompareTag("Ground"))
            showImpact();
        return;
    }
    if (!hit->CompareTag("Building"))
        return;
    if (engine::Rigidbody* body = rb_rigidbody.get())
        body->setVelocity(glm::vec3(0.0f));
    b_canMove = false;
    if (tr_renderer)
        b_canFade = true;
    showImpact();
    if (ept_type != eProjType::ePT_STAND) {
        if (engine::BoxCollider* box = bc_collider.get())
            box->setEnabled(false);
        // Hiding just the child keeps the root active, because Update must still run to fade the
        // trail. Without a child the root goes off at once and no fade is seen.
        if (engine::GameObject* child = go_child.get())
            child->SetActive(false);
        else
            gameObject()->SetActive(false);
    }
}

void ProjectileLogic::Update() {
    if (!b_canFade)
        return;
    engine::TrailRenderer* trail = tr_renderer.get();
    if (!trail) {
        b_canFade = false;
        return;
    }
    auto material = trail->material();
    if (!material) {
        b_canFade = false;
        gameObject()->SetActive(false);
        return;
    }
    engine::Color color = material->GetColor("_Color");
    // Clamping to exactly 0 is what lets the equality test below end the fade.
    color.a = std::max(color.a - kFadePerSecond * engine::Time::deltaTime(), 0.0f);
    material->SetColor("_Color", color);
    if (color.a == 0.0f) {
        b_canFade = false;
        gameObject()->SetActive(false);
    }
}
