/*
 * Plays the shot from its start with the arrow hidden. Once the clip is no longer playing, Update
 * selects it again at speed 0 and shows the arrow.
 */
#include "battle/defense/crossbow.h"

#include "engine/animation/animation.h"
#include "engine/core/game_object.h"

void Crossbow::playShootAnim() {
    engine::Animation* player = anim.get();
    if (!player)
        return;
    if (engine::AnimationState* state = (*player)[ac_attack]) {
        // Update leaves the speed at 0, so each shot must set it again.
        state->speed = kShootSpeed;
        state->time = 0.0f;
    }
    player->Play(ac_attack);
    if (engine::GameObject* arrow = go_arrow.get())
        arrow->SetActive(false);
}

void Crossbow::Update() {
    engine::Animation* player = anim.get();
    if (!player || player->IsPlaying(ac_attack))
        return;
    if (engine::AnimationState* state = (*player)[ac_attack])
        state->speed = 0.0f;
    player->CrossFade(ac_attack, 0.0f);
    if (engine::GameObject* arrow = go_arrow.get())
        arrow->SetActive(true);
}
