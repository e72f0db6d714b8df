/*
 * Rerolls the flash's scale and roll angle each frame so it flickers, and keeps the last ones
 * while the time scale is 0.01 or less.
 */
#include "battle/turret/be_muzzle_flash.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"

void BEMuzzleFlash::Update() {
    if (engine::Time::timeScale() <= 0.01f)
        return;
    const float scale = engine::Random::Range(0.5f, 1.5f);
    transform()->setLocalScale(glm::vec3(scale));
    transform()->setLocalRotation(
        engine::Quaternion::Euler(0.0f, 0.0f, engine::Random::Range(0.0f, 90.0f)));
}
