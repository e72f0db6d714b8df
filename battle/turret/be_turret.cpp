/*
 * Runs the turret's targeting and its own units. Each Update in battle looks for an enemy if there
 * is none, drops one that is out of range, turns the head, and starts or stops the weapon.
 * TargetSet is the path by which a target reaches the weapon, which stops firing without one.
 * Units are spawned by Init and then by a timer, and leave the list through UnitDestroyed or
 * UnitReset.
 */
#include "battle/turret/be_turret.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "battle/turret/be_weapon.h"
#include "battle/turret/turret_seams.h"
#include "client/scene/current_scene.h"
#include "client/services/be_object_pool.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

engine::Transform* BETurret::head() const {
    return Head ? Head.get() : transform();
}

void BETurret::TargetSet(engine::GameObject* object) {
    goTarget = object;
    target = object ? object->transform() : nullptr;
    if (BEWeapon* weapon = Weapon.get())
        weapon->goTarget = object;
}

void BETurret::TargetReset() {
    TargetSet(nullptr);
}

// Fills the unit list to UnitMax at once. It only forgets units already listed; UnitReset is what
// has them removed as dead.
void BETurret::Init() {
    if (PreviewMode || UnitMax == 0)
        return;
    Units.clear();
    for (int i = 0; i < UnitMax; ++i)
        UnitGen();
}

void BETurret::UnitGen() {
    engine::Transform* parent = transform()->parent();
    engine::GameObject* unit = BEObjectPool::Spawn(UnitPrefab, parent, transform()->position());
    if (unit)
        Units.emplace_back(unit);
    // Reset even when the spawn failed, so the next try waits a full UnitGenPeriod.
    UnitGenAge = 0.0f;
}

void BETurret::UnitReset() {
    // Iterates over a copy, because a unit's death may lead back to UnitDestroyed, which erases
    // from Units and would invalidate the loop.
    const auto units = Units;
    for (const auto& ref : units)
        if (engine::GameObject* unit = ref.get())
            TurretSeams::dead.call(*unit);
    Units.clear();
}

void BETurret::UnitDestroyed(engine::GameObject* unit) {
    Units.erase(std::remove_if(Units.begin(), Units.end(),
                               [unit](const auto& ref) { return ref.get() == unit; }),
                Units.end());
}

// Tells whether the object is free for this unit: false as soon as another of the turret's units
// aims at it. Empty references and the asking unit itself are passed over.
bool BETurret::UnitTargetCheck(engine::GameObject* unit, engine::GameObject* object) const {
    for (const auto& ref : Units) {
        engine::GameObject* other = ref.get();
        if (!other || other == unit)
            continue;
        engine::Ref<engine::GameObject> aimed;
        TurretSeams::unitTarget.call(*other, aimed);
        if (aimed && aimed.get() == object)
            return false;
    }
    return true;
}

void BETurret::UpgradeTo(BETurret* /*next*/) {
    if (UnitMax > 0)
        UnitReset();
}

void BETurret::SetRangeShow(bool value) {
    RangeShow = value;
    if (engine::GameObject* range = Range.get())
        range->SetActive(value);
}

void BETurret::Update() {
    if (CurrentScene::Type() != SceneType::Battle || PreviewMode)
        return;
    engine::Transform* h = head();
    BEWeapon* weapon = Weapon.get();
    if (!goTarget) {
        Enemies.clear();
        const std::string tag = weapon ? weapon->EnemyTag : std::string();
        for (engine::Collider* collider :
             engine::Physics::OverlapSphere(h->position(), AttackRange))
            if (collider->gameObject()->CompareTag(tag)) {
                // Only the first enemy is a candidate, so the order has nothing to compare.
                Enemies.emplace_back(collider->gameObject());
                break;
            }
        if (!Enemies.empty())
            TargetSet(Enemies.front().get());
    }
    // Measured from the head to the target's origin, whereas the search above accepts an enemy
    // whose collider merely touches the sphere.
    if (goTarget &&
        engine::Vector3::Distance(goTarget->transform()->position(), h->position()) > AttackRange)
        TargetReset();
    if (goTarget) {
        glm::vec3 centre(0.0f);
        if (auto* box = goTarget->GetComponent<engine::BoxCollider>())
            centre = box->center();
        const glm::vec3 aim = goTarget->transform()->position() + centre - h->position();
        // Limits the turn to kTurnSpeed times the frame time: at 0.02 s that is 0.2 radians, about
        // 11 degrees.
        const glm::vec3 forward = engine::Vector3::RotateTowards(
            h->forward(), aim, kTurnSpeed * engine::Time::deltaTime(), 0.0f);
        if (glm::length(forward) > 0.0f)
            h->setRotation(engine::Quaternion::LookRotation(forward));
        // StartFire may refuse, for instance between shots, and leaves firing false; the call is
        // then simply repeated next frame.
        if (weapon && !weapon->firing)
            weapon->StartFire();
    } else if (weapon && weapon->firing) {
        weapon->StopFire();
    }
    if (engine::GameObject* range = Range.get())
        if (range->activeSelf() != RangeShow)
            range->SetActive(RangeShow);
    if (UnitMax > 0) {
        UnitGenAge += engine::Time::deltaTime();
        // The age keeps growing while the list is full, so once the period has passed, a lost unit
        // is replaced at the next Update rather than after another full wait.
        if (UnitGenAge > UnitGenPeriod && static_cast<int>(Units.size()) < UnitMax)
            UnitGen();
    }
}
