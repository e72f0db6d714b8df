#pragma once
// StarPanel: the three star effects of the result dialog (slots filled in the scene).
// Main thread.
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

class StarPanel : public engine::Component {
  public:
    static constexpr int kStars = 3;
    std::array<engine::Ref<engine::ParticleSystem>, kStars> stars;

    // Shows star idx (1 to 3): its object activated and its effect played.
    void AddStar(int idx);
    // Activates and plays the star in slot i (0 to 2); other slots do nothing.
    void showSlot(int i);
};
