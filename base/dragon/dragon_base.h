#pragma once
// DragonBase: the town dragon on the dragon rider's building (id 29). It idles for a random
// time (0 to 10 s), then flies to a random point around the base at 5 units per second, with
// the male or female clips the player chose. Setting the gender again restarts the idle
// wait instead of adding another one. Main thread.
#include "engine/animation/animation.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

class DragonBase : public engine::Component {
  public:
    enum eDragonGender : int { eDG_NONE = -1, eDG_MALE = 0, eDG_FEMALE = 1 };
    enum eDragonState : int { eDES_NONE = 0, eDES_IDLE = 1, eDES_MOVE = 2, eDES_ATTACK = 3 };

    eDragonGender dragonGender = eDG_MALE;
    eDragonState eds_stateOfTheDragon = eDES_NONE;
    // The flight target marker ("DragonTarget" of the scene unless set).
    engine::Ref<engine::Transform> target;
    glm::vec3 posByPath{0.0f};
    bool b_canMove = false;
    float IdlePeriod = 0.0f;
    // The dragon model (the lair's model object) and its clip player.
    engine::Ref<engine::GameObject> go_dragon;
    engine::Ref<engine::Animation> anim;
    engine::AnimationClipPtr aniMaleIdle;
    engine::AnimationClipPtr aniMaleMove;
    engine::AnimationClipPtr aniMaleAttack;
    engine::AnimationClipPtr aniFemaleIdle;
    engine::AnimationClipPtr aniFemaleMove;
    engine::AnimationClipPtr aniFemaleAttack;

    // Stores the gender (also as KPlayerData::currentDragon) and enters idle.
    void setGender(int gender);
    // Plays the idle clip and starts the one idle wait (a running one is replaced).
    void setIdle();
    // Flies to a point: target marker there, move clip, moving.
    void MoveTo(const glm::vec3& destination);

    void Awake() override;
    void Update() override;

  private:
    engine::Routine idleThenFly(float seconds);
    void play(const engine::AnimationClipPtr& male, const engine::AnimationClipPtr& female);
    engine::Transform* dragonTransform() const;

    engine::RoutineHandle idle_;
};
