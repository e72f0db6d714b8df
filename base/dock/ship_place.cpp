/*
 * Fades a marker's alpha down and up in an endless coroutine; each fade is awaited to its end
 * before the hold starts.
 */
#include "base/dock/ship_place.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace {

constexpr float kFade = 0.5f;
constexpr float kHold = 0.5f;

}  // namespace

void ShipPlace::Start() {
    rend = GetComponent<engine::Renderer>();
    StartCoroutine(pulse());
}

engine::Routine ShipPlace::pulse() {
    for (;;) {
        co_await fadeTo(minAlpha);
        co_await engine::wait::seconds(kHold);
        co_await fadeTo(maxAlpha);
        co_await engine::wait::seconds(kHold);
    }
}

engine::Routine ShipPlace::fadeTo(float alpha) {
    engine::Renderer* renderer = rend.get();
    engine::MaterialPtr material = renderer ? renderer->material() : nullptr;
    // Starts from the alpha shown now, so the first fade has no jump; without a material the loop
    // only keeps time.
    const float from = material ? material->color().a : alpha;
    float t = 0.0f;
    while (t < 1.0f) {
        // At dt 0.02 t grows by 0.04, so a fade takes about 25 frames; the cap makes the last one
        // land exactly on alpha.
        t = std::min(t + engine::Time::deltaTime() / kFade, 1.0f);
        if (material)
            material->setColor(
                engine::Color(1.0f, 1.0f, 1.0f, engine::Mathf::Lerp(from, alpha, t)));
        co_await engine::wait::frame();
    }
}
