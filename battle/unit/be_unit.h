#pragma once
// BEUnit: one attacking unit's per-frame behaviour. A state machine (UnitState) that picks a
// target (the nearest building, or for a healer the friendly unit most in need), walks towards
// it keeping out of the way of its own kind, stops at firing range and hands the shooting to
// the unit's fire control (reached through UnitFireSeams, unit_seams.h).
//
// Runs once per rendered frame (Update) on the engine's scaled frame time, so a paused battle
// freezes the units; the measured velocity is taken once per fixed step. Main thread only.
// Others change `state` and the targets between frames (deployment, skills, stun areas, the
// battle's stop).
//
// Turning never produces a degenerate rotation: a zero direction (an aim at the unit's own
// position, a goal straight above it, a zero-length path step) leaves the rotation as it is.
//
// The files: be_unit.cpp (set-up, targets, Update, Attack, KeepPosition, turning, death),
// be_unit_chase.cpp (Chase with the healer targeting and the avoidance), be_unit_path.cpp
// (GetPathSub and Move).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/unit/unit_kinds.h"
#include "client/definitions/definition_kinds.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class BEAStar;
class BEGround;

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

enum class UnitState : int { Idle = 0, Move = 1, Chase = 2, Attack = 3, KeepPosition = 4 };

class BEUnit : public engine::Component {
  public:
    // The resource path of the heal effect each unit carries.
    static constexpr const char* kHealEffectPath = "Prefabs/Bullet/UnitHeal/heal_1";
    // Name of the message the health sends at death.
    static constexpr const char* kDeadNotifier = "DeadNotifier";
    // Radius of the healer's search for patients and of the avoidance query.
    static constexpr float kHealRadius = 5.0f;
    static constexpr float kAvoidRadius = 0.4f;

    void Init(int groupID, int type, int level, const std::string& uniqueid);
    void SetState(UnitState newState, engine::GameObject* target, const glm::vec3& offset,
                  bool Immediately);
    void TargetSet(engine::GameObject* target);
    void TargetReset();
    void SubTargetSet(engine::GameObject* target);
    void TargetFind();
    void GetPathSub(const glm::vec3& unitPosition, const glm::vec3& goalPosition);
    void ActivateHealEffect(float duration);
    void DeadNotifier();

    // The base's path grid (the ground's), none without a ground.
    BEAStar* AStar() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    int uuid = 0;
    int GroupID = 0;
    int Type = 0;
    int Level = 1;
    std::vector<glm::vec3> subPath;
    int subPathID = 0;
    glm::vec2 MoveTargetTile{0.0f, 0.0f};
    engine::Ref<engine::GameObject> goSubTarget;
    engine::Ref<engine::Transform> trSubTarget;
    bool SideRight = false;
    UnitState state = UnitState::Idle;
    engine::Ref<engine::GameObject> goTarget;
    engine::Ref<engine::Transform> trTarget;
    glm::vec3 vTargetOffset{0.0f};
    TargetType ePreferType = TargetType::Building;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::GameObject> goSelectMark;
    float fMoveDistance = 0.0f;
    float rotateSpeed = 5.0f;
    float moveSpeed = 5.0f;
    MovType eMovType = MovType::Ground;
    std::vector<engine::Ref<engine::GameObject>> l_smokeList;
    bool b_canBeTargeted = true;
    std::string s_uniqueId;
    engine::AudioClipPtr audioDead;
    std::string shipUniqueID;
    bool b_needToFinishShooting = false;
    engine::Ref<engine::ParticleSystem> ps_heal;
    engine::Ref<engine::GameObject> go_needToFind;
    engine::Ref<engine::GameObject> go_flareToMove;
    bool b_needToFind = false;
    std::vector<engine::Ref<BEUnit>> heal_units;
    engine::Ref<engine::GameObject> shadow;
    glm::vec3 unitVelocity{0.0f};
    glm::vec3 lastPosition{0.0f};

    // The heal effect's object (a child made at creation).
    engine::Ref<engine::GameObject> goHealEffect;

  private:
    // One frame of each state; step is this frame's walking length.
    void stepAttack();
    void stepKeepPosition(float step);
    void stepChase(float step);
    void stepMove(float step);
    // Healer targeting of Chase; true when the frame ends there.
    bool healerTargeting();
    // Fills heal_units with the non-healer units within kHealRadius, each once; returns the
    // number of colliders found.
    std::size_t collectPatients();
    // The avoidance and step of Chase; false when the unit joined an attack instead.
    bool avoidAndStep(float step, const glm::vec3& dirToTarget, float aimDistance, float range,
                      int ownType);
    // Turns the forward towards the direction by at most rotateSpeed x frame time radians.
    void turnTowards(const glm::vec3& direction);
    engine::Transform* aimTransform() const;
    void fireStop();
    void setAnim(int animState);

    engine::Ref<BEGround> ground_;
    bool deathHandled_ = false;
    // Query results of collectPatients and avoidAndStep, kept so their room is reused from
    // frame to frame; read only inside the call that filled them.
    std::vector<engine::Collider*> patientsFound_;
    std::vector<engine::Collider*> neighboursFound_;
};
