/*
 * Shows single stars of the result dialog, mapping the numbers 1 to 3 of AddStar to the slots 0 to
 * 2 of showSlot.
 */
#include "battle/result/star_panel.h"

#include "engine/core/game_object.h"

void StarPanel::AddStar(int idx) {
    showSlot(idx - 1);
}

void StarPanel::showSlot(int i) {
    if (i < 0 || i >= kStars)
        return;
    engine::ParticleSystem* star = stars[static_cast<std::size_t>(i)].get();
    if (!star)
        return;
    star->gameObject()->SetActive(true);
    star->Play();
}
