/*
 * Drives the pulse without a timer of its own: the outline's alpha serves as the clock that
 * decides when a pulse ends.
 */
#include "client/watchdog/kfade_image.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"

void KFadeImage::Awake() {
    image = GetComponent<engine::Image>();
    outline = GetComponent<engine::Outline>();
}

void KFadeImage::Update() {
    engine::Outline* o = outline.get();
    if (!o)
        return;
    const float dt = engine::Time::deltaTime();
    if (o->effectColor.a > 0.0F) {
        o->effectColor.a -= dt;
        // Over one pulse the alpha loses 1, so the distance grows to about 5 on each axis.
        o->effectDistance += glm::vec2(5.0F * dt, 5.0F * dt);
    } else {
        o->effectColor.a = 1.0F;
        o->effectDistance = glm::vec2(0.0F, 0.0F);
    }
}
