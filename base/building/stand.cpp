/*
 * Plays a pair of scaffold animations and hides them when they have run back. Control passes
 * through isEnd: MoveOut raises it, and Update does nothing until then, hides the parts once both
 * clips have stopped, and lowers it again.
 */
#include "base/building/stand.h"

namespace {

void showAnimation(engine::Animation* anim, bool shown) {
    if (anim)
        anim->gameObject()->SetActive(shown);
}

void playForward(engine::Animation* anim, const char* clip) {
    if (!anim)
        return;
    // A part without the named clip is left alone.
    if (engine::AnimationState* state = anim->state(clip)) {
        state->speed = 1.0f;
        anim->Play(clip);
    }
}

void playBackward(engine::Animation* anim, const char* clip) {
    if (!anim)
        return;
    if (engine::AnimationState* state = anim->state(clip)) {
        state->speed = -1.0f;
        // Reverse play has to begin at the clip's end; from time 0 there would be nothing left to
        // play.
        state->time = state->length;
        anim->Play(clip);
    }
}

}  // namespace

void Stand::Awake() {
    showAnimation(anim1.get(), false);
    showAnimation(anim2.get(), false);
    if (go_buildEffect)
        go_buildEffect->SetActive(false);
}

void Stand::MoveIn() {
    showAnimation(anim1.get(), true);
    showAnimation(anim2.get(), true);
    playForward(anim1.get(), kClip1);
    playForward(anim2.get(), kClip2);
    if (go_buildEffect)
        go_buildEffect->SetActive(true);
}

void Stand::MoveOut() {
    if (go_buildEffect)
        go_buildEffect->SetActive(false);
    playBackward(anim1.get(), kClip1);
    playBackward(anim2.get(), kClip2);
    isEnd = true;
}

void Stand::Update() {
    if (!isEnd)
        return;
    // A missing part counts as finished, so it can't hold up the hiding.
    const bool playing = (anim1 && anim1->isPlaying()) || (anim2 && anim2->isPlaying());
    if (playing)
        return;
    showAnimation(anim1.get(), false);
    showAnimation(anim2.get(), false);
    isEnd = false;
}
