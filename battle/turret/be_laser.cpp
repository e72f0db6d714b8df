/*
 * Draws a beam along the object's forward direction while a coroutine fades it. Awake looks up the
 * two line renderers, Update stretches both to the ray's hit distance each frame, and OnEnable
 * starts the fade, which ends by returning the object to the pool. Either line may be absent; the
 * code then skips it.
 */
#include "battle/turret/be_laser.h"

#include "client/services/be_object_pool.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace {

constexpr float kTintAlpha = 0.5f;
constexpr float kTextureScalePerUnit = 0.01f;

engine::LineRenderer* lineOn(engine::Transform& root, std::string_view name) {
    engine::Transform* child = root.Find(name);
    return child ? child->gameObject()->GetComponent<engine::LineRenderer>() : nullptr;
}

// Replaces the colour's own alpha, so the alpha of laserColor has no effect on the beam.
void tint(engine::LineRenderer* renderer, engine::Color color, float alpha) {
    if (!renderer)
        return;
    color.a = alpha;
    if (auto material = renderer->material())
        material->SetColor("_TintColor", color);
}

}  // namespace

void BELaser::Awake() {
    line = lineOn(*transform(), "Line");
    line2 = lineOn(*transform(), "Line2");
}

void BELaser::OnEnable() {
    StartCoroutine(fade());
}

void BELaser::Update() {
    engine::RaycastHit hit;
    const glm::vec3 forward = transform()->forward();
    const float length =
        engine::Physics::Raycast(transform()->position(), forward, hit) ? hit.distance : distMax;
    uvOffset -= uvAnimationRate * engine::Time::deltaTime();
    for (engine::LineRenderer* renderer : {line.get(), line2.get()}) {
        if (!renderer)
            continue;
        renderer->SetPosition(0, glm::vec3(0.0f));
        renderer->SetPosition(1, forward * length);
        auto material = renderer->material();
        if (!material)
            continue;
        // Tiling grows with length so the texture keeps its density: a 200-unit beam repeats it 2
        // times, a 50-unit one 0.5.
        material->SetTextureScale("_MainTex", glm::vec2(length * kTextureScalePerUnit, 1.0f));
        material->SetTextureOffset("_MainTex", uvOffset);
    }
}

engine::Routine BELaser::fade() {
    float d = 0.0f;
    // Restores the starting alpha, since a reused beam still carries the faint one its last fade
    // left.
    tint(line.get(), laserColor, kTintAlpha);
    tint(line2.get(), engine::Color::white(), kTintAlpha);
    while (d < 1.0f) {
        co_await engine::wait::fixedStep();
        const float alpha = (1.0f - d) * kTintAlpha;
        tint(line.get(), laserColor, alpha);
        tint(line2.get(), engine::Color::white(), alpha);
        // With a fixed step of 0.02 s, d grows by 0.08, so the loop runs 13 times and the last
        // alpha set is 0.02.
        d += kFadeRate * engine::Time::fixedDeltaTime();
    }
    BEObjectPool::Unspawn(gameObject());
}
