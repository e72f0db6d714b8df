#pragma once
// Stand: the construction scaffold of a building. MoveIn shows the two scaffold parts and
// plays their clips forward with the build effect on; MoveOut plays them backwards from their
// end, and once neither plays any more the parts are hidden. Main thread.
#include "engine/animation/animation.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class Stand : public engine::Component {
  public:
    static constexpr const char* kClip1 = "alvany_anim";
    static constexpr const char* kClip2 = "alvany_anim2";

    engine::Ref<engine::Animation> anim1;
    engine::Ref<engine::Animation> anim2;
    engine::Ref<engine::GameObject> go_buildEffect;
    bool isEnd = false;

    void MoveIn();
    void MoveOut();

    void Awake() override;
    void Update() override;
};
