#pragma once
// LOGIC: a developer tool that steps building models through their level phases. A model's
// direct children are its phases, one active at a time. At start every model shows phase 0;
// LevelUp moves each to the phase after its active one, wrapping to 0 after the last.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

class LOGIC : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> buildings;

    void LevelUp();
    // Shows phase `level` of the model only.
    static void SetLevel(engine::GameObject* model, int level);
    // The index of the first active phase, -1 when none is active.
    static int ActiveLevel(const engine::GameObject* model);

    void Start() override;
};
