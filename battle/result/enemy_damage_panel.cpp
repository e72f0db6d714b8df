/*
 * Shows battle damage in two ways: stars appear at once when reported, while a percentage only
 * sets a target that Update approaches frame by frame. The first panel to wake becomes the shared
 * instance.
 */
#include "battle/result/enemy_damage_panel.h"

#include <algorithm>
#include <string>

#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"

void EnemyDamagePanel::Awake() {
    if (!instance)
        instance = this;
}

void EnemyDamagePanel::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void EnemyDamagePanel::AddStar(int idx) {
    // idx is a count, not a slot: 2 covers slots 0 and 1, 5 is cut to three, and 0 or less shows
    // nothing.
    const int shown = std::min(idx, kStars);
    for (int i = 0; i < shown; ++i) {
        engine::ParticleSystem* star = stars[static_cast<std::size_t>(i)].get();
        if (!star || star->gameObject()->activeSelf())
            continue;
        KAudioManager::PlayOneShot(KAudioManager::eSound::eS_STAR, 0.8F);
        star->gameObject()->SetActive(true);
    }
}

void EnemyDamagePanel::AddProgress(int progress) {
    // Update stops only when both values are equal, so a target below i_progress would make the
    // count run on without end.
    if (progress != 0 && progress > i_progress)
        i_targetProgress = progress;
}

void EnemyDamagePanel::Update() {
    if (i_progress == i_targetProgress)
        return;
    // From 40 with a target of 43, the text reads 41%, 42% and 43% over three frames.
    i_progress += 1;
    if (engine::Text* text = txt_progress.get())
        text->setText(std::to_string(i_progress) + "%");
}
