#pragma once
// KFadeImage: the pulse of the no-connection indicator. Every frame the outline's alpha drops
// by the frame time while its distance grows by 5 x frame time on each axis; once the alpha
// reaches 0 it starts again at alpha 1 and distance (0, 0), about once a second.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Outline;
}  // namespace engine

class KFadeImage : public engine::Component {
  public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Outline> outline;

    void Awake() override;
    void Update() override;
};
