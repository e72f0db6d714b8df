#pragma once
// Crossbow: the bow of a crossbow tower. At rest the shooting clip stands still in its first
// pose with the arrow shown; a shot plays the clip at speed 2 with the arrow hidden until the
// clip ends. Main thread.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

class Crossbow : public engine::Component {
  public:
    engine::Ref<engine::Animation> anim;
    // the name of the shooting clip in `anim`
    std::string ac_attack;
    engine::Ref<engine::GameObject> go_arrow;

    static constexpr float kShootSpeed = 2.0f;

    void playShootAnim();
    void Update() override;
};
