#pragma once
// BELaser: a two-line beam ("Line" and "Line2") cast forward from its position to the first
// hit (at most distMax), with a scrolling texture, that fades out over 0.25 s of fixed steps
// once activated and then returns to the object pool. Main thread.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace engine {
class LineRenderer;
}

class BELaser : public engine::Component {
  public:
    // How fast the fade runs: the fade takes 1 / kFadeRate seconds.
    static constexpr float kFadeRate = 4.0f;

    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::LineRenderer> line2;
    glm::vec2 uvAnimationRate{1.0f, 0.0f};
    glm::vec2 uvOffset{0.0f};
    float distMax = 200.0f;
    engine::Color laserColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    engine::Routine fade();
};
