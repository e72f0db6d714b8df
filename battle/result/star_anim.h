#pragma once
// StarAnim: on each star of the result dialog; whenever its object is enabled it plays its
// animation component's default clip. Main thread.
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class StarAnim : public engine::Component {
  public:
    engine::Ref<engine::Animation> anim;
    engine::AnimationClipPtr star;

    void OnEnable() override;
};
