#pragma once
// EnemyDamagePanel: the battle HUD's damage display. It shows up to three stars and the
// destruction percentage from the server's attack-state replies: stars once shown stay, and
// the percentage counts up one per frame to the highest value reported, never down.
// One per battle scene (EnemyDamagePanel::instance). Main thread.
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"

class EnemyDamagePanel : public engine::Component {
  public:
    static constexpr int kStars = 3;
    static inline engine::Ref<EnemyDamagePanel> instance;

    std::array<engine::Ref<engine::ParticleSystem>, kStars> stars;
    engine::Ref<engine::Text> txt_progress;
    int i_progress = 0;
    int i_targetProgress = 0;

    // Shows the stars 0 below idx (at most three) that are not shown yet, each with its sound.
    void AddStar(int idx);
    // A report above the percentage shown becomes the target; 0 or lower ones change nothing.
    void AddProgress(int progress);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};
