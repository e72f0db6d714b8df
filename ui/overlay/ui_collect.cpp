/*
 * Moves and fades one pooled label: Init gives it a target and restarts its age, after which
 * Update ages, fades, lifts and places it until its life is over and it returns to the pool.
 */
#include "ui/overlay/ui_collect.h"

#include <algorithm>

#include "client/services/be_object_pool.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

void UICollect::Awake() {
    if (!tr)
        tr = transform();
    if (!groupRoot)
        groupRoot = GetComponent<engine::CanvasGroup>();
}

void UICollect::Init(engine::Transform* target, const glm::vec3& offset) {
    trObject = target;
    vOffset = offset;
    fAge = 0.0f;
    place();
}

float UICollect::AlphaAt(float age) const {
    // A life of zero, below zero or NaN gives full transparency instead of a division by it.
    if (!(fLife > 0.0f))
        return 0.0f;
    // With a life of 1, age 0.5 gives 1.5, cut to 1, and age 0.9 gives 0.3.
    return std::clamp((1.0f - age / fLife) * 3.0f, 0.0f, 1.0f);
}

void UICollect::Update() {
    const float dt = engine::Time::deltaTime();
    fAge += dt;
    if (fAge > fLife) {
        BEObjectPool::Unspawn(gameObject());
        return;
    }
    if (groupRoot)
        groupRoot->setAlpha(AlphaAt(fAge));
    vOffset += vSpeed * dt;
    place();
}

void UICollect::place() {
    engine::Camera* camera = engine::Camera::main();
    if (!trObject || !tr || !camera)
        return;
    glm::vec3 screen = camera->WorldToScreenPoint(trObject->position() + vOffset);
    screen.z = 0.0f;
    tr->setPosition(screen);
}
