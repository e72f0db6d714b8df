#pragma once
// Creature: the base of animated models with level phases (the dragons). Its direct children
// whose names contain "lvl" are renamed "lvl" + their child index and kept as its phases; its
// state picks the clip it plays. Dragon is the dragon models' Creature and adds nothing.
// Main thread.
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class Creature : public engine::Component {
  public:
    enum eAnimState : int { eAS_NONE = 0, eAS_IDLE = 1, eAS_MOVE = 2, eAS_ATTACK = 3 };

    engine::Ref<engine::Animation> anim;
    engine::AnimationClipPtr aniIdle;
    engine::AnimationClipPtr aniMove;
    engine::AnimationClipPtr aniAttack;
    std::vector<engine::Ref<engine::GameObject>> l_Phases;
    eAnimState ea_currentState = eAS_NONE;

    // Stores the state and plays its clip by name (nothing without a player or that clip).
    virtual void SetState(eAnimState state);
    // Hides every shown phase and shows the phase at max(level - 1, 0).
    void setLevel(int level);

    void Awake() override;
};

class Dragon : public Creature {};
