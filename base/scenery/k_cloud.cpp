/*
 * Drives a cloud by activation alone: OnEnable places it in depth, Update carries it along x and
 * deactivates it at the end, and OnDisable makes it ready for the next run.
 */
#include "base/scenery/k_cloud.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

void KCloud::Awake() {
    renderer_ = GetComponent<engine::SpriteRenderer>();
}

void KCloud::OnEnable() {
    b_canMove = true;
    glm::vec3 p = transform()->localPosition();
    p.z = engine::Random::Range(kMinZ, kMaxZ);
    transform()->setLocalPosition(p);
}

void KCloud::Update() {
    if (!b_canMove)
        return;
    glm::vec3 p = transform()->localPosition();
    if (p.x < kEndX) {
        p.x += kSpeed * engine::Time::deltaTime();
        transform()->setLocalPosition(p);
    } else {
        gameObject()->SetActive(false);
    }
}

void KCloud::OnDisable() {
    b_canMove = false;
    // Resets x for the next run; OnEnable then replaces only z.
    transform()->setLocalPosition(glm::vec3(0.0f));
    if (!renderer_ || l_clouds.empty())
        return;
    // Any sprite but the last of the list; the only one when there is one.
    const int count = static_cast<int>(l_clouds.size());
    // The upper bound is excluded: with 4 sprites Range(0, 3) gives 0 to 2.
    const int index = count == 1 ? 0 : engine::Random::Range(0, count - 1);
    renderer_->sprite = l_clouds[static_cast<std::size_t>(index)];
}
