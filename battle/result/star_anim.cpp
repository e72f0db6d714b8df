/*
 * Ties a star's animation to its enabling, so activating the object is enough to play it.
 */
#include "battle/result/star_anim.h"

void StarAnim::OnEnable() {
    if (engine::Animation* a = anim.get())
        a->Play();
}
