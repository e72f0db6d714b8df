// BEUnit's Chase: healer targeting, forced targets, the range check and the avoidance.
#include <algorithm>

#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_avoidance.h"
#include "battle/unit/unit_seams.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/physics.h"

using engine::GameObject;
namespace V3 = engine::Vector3;

namespace {

// Both overlap queries of the chase use this mask, so colliders on other layers never reach their
// loops.
std::uint32_t unitMask() {
    return engine::LayerMask::GetMask({"Unit"});
}

}  // namespace

// The return value counts colliders, not patients. If the sphere holds 3 colliders and all belong
// to healers, the result is 3 while heal_units is empty, and healerTargeting tells "only healers
// here" from "nobody here" by exactly that difference.
std::size_t BEUnit::collectPatients() {
    std::vector<engine::Collider*>& colliders = patientsFound_;
    engine::Physics::OverlapSphere(transform()->position(), kHealRadius, colliders, unitMask());
    heal_units.clear();
    for (engine::Collider* collider : colliders) {
        BEUnit* unit = collider->gameObject()->GetComponent<BEUnit>();
        if (!unit)
            continue;
        if (ReadUnitFire(*unit->gameObject()).eu_type == unit_fire::eUT_HEALER)
            continue;
        // A unit with several colliders turns up once per collider in the query result, so the
        // list is searched before adding.
        const bool listed = std::any_of(heal_units.begin(), heal_units.end(),
                                        [unit](const engine::Ref<BEUnit>& u) { return u == unit; });
        if (!listed)
            heal_units.emplace_back(unit);
    }
    return colliders.size();
}

// Without a target it gathers patients and takes the weakest. With one, it drops a patient at full
// health and looks again once the patient is more than kHealRadius away. A false result lets
// stepChase go on walking in the same frame.
bool BEUnit::healerTargeting() {
    BEUnitManager* manager = BEUnitManager::instance.get();
    // The first listed patient only serves as the starting candidate: the manager hands it back
    // unless another one in the list has lower health.
    auto patientOf = [&]() -> GameObject* {
        if (!manager || heal_units.empty() || !heal_units.front())
            return nullptr;
        return manager->FindLowestHealthAround(*this, heal_units.front()->gameObject(), heal_units);
    };
    if (!goTarget) {
        const std::size_t found = collectPatients();
        // Colliders were found but none is a patient, so the general search takes over and the
        // frame ends. With no colliders at all the method returns false instead, and stepChase
        // stops by itself if trTarget is empty.
        if (found > 0 && heal_units.empty()) {
            TargetFind();
            return true;
        }
        if (!heal_units.empty()) {
            GameObject* patient = patientOf();
            if (patient && goTarget != patient)
                TargetSet(patient);
        }
        return false;
    }
    const UnitHealthReading health = ReadUnitHealth(*goTarget);
    // A target without a health reading is never counted as healed, so it is kept here.
    if (health.present && health.health >= health.maxHealth) {
        TargetReset();
        state = UnitState::Chase;
        return true;
    }
    if (V3::Distance(transform()->position(), goTarget->transform()->position()) > kHealRadius) {
        collectPatients();
        // When nobody else is in reach the distant patient stays the target and the healer keeps
        // walking after it.
        if (!heal_units.empty())
            TargetSet(patientOf());
    }
    return false;
}

void BEUnit::stepChase(float step) {
    GameObject& self = *gameObject();
    // 1. healers look after their patients
    if (ePreferType == TargetType::UNIT && healerTargeting())
        return;
    // 2. forced targets
    if (GameObject* flare = go_flareToMove.get()) {
        // Only trTarget is redirected to the flare; goTarget is not touched here. The flare also
        // takes precedence over go_needToFind, which is read only in the other branch.
        if (trTarget != flare->transform())
            trTarget = flare->transform();
    } else if (ePreferType == TargetType::Building) {
        if (go_needToFind) {
            goTarget = go_needToFind;
        } else if (!goTarget) {
            TargetFind();
            return;
        }
    }
    if (!trTarget)
        return;
    // 3. to 5. walk towards the target, measuring to the aim
    setAnim(unit_fire::eAS_MOVE);
    const glm::vec3 position = transform()->position();
    glm::vec3 dirToTarget = trTarget->position() - position;
    // The height is dropped before normalising, so a target on higher ground neither lifts the
    // unit nor shortens its horizontal step. The distance below still includes height and is
    // measured to the aim, which need not be trTarget.
    dirToTarget.y = 0.0f;
    dirToTarget = V3::Normalize(dirToTarget);
    engine::Transform* aim = aimTransform();
    const float distance = V3::Distance(position, aim->position());
    const UnitFireReading fire = ReadUnitFire(self);
    const bool bandit = fire.eu_type == unit_fire::eUT_HEAVY_BANDIT;
    // 6. and 7. the range check, or the flare reached
    if (!go_flareToMove) {
        // There is no return here, so this frame's step is still taken. It goes straight ahead,
        // because a distance below the range is also below range + 1, where avoidAndStep ignores
        // neighbours.
        if (distance < fire.f_rangeToShoot) {
            if (fire.isFiring && bandit)
                fireStop();
            state = UnitState::Attack;
            b_needToFinishShooting = static_cast<bool>(go_needToFind);
        } else if (bandit && distance > fire.f_rangeToShoot &&
                   distance < fire.f_rangeStartToShoot) {
            // This kind opens fire while still walking. With a shooting range of 3 and a start
            // range of 6, it fires at distance 4 and keeps approaching, then changes to Attack
            // below 3. A sub-target is shot at before the main target.
            UnitFireSeams::fire.call(self, goSubTarget ? goSubTarget : goTarget, true);
            b_needToFinishShooting = static_cast<bool>(go_needToFind);
        }
    } else if (distance < 1.0f) {
        // Within 1 unit of the flare the unit gives up its target and searches anew, without a
        // step or turn this frame.
        TargetReset();
        TargetFind();
        return;
    }
    // 8. avoidance, the step, and the turn
    if (!avoidAndStep(step, dirToTarget, distance, fire.f_rangeToShoot, fire.eu_type))
        return;
    // The aim is fetched again and the direction taken from the position after the step, since
    // avoidAndStep has just moved the unit.
    if (goTarget || goSubTarget || go_flareToMove)
        if (engine::Transform* aimNow = aimTransform())
            turnTowards(aimNow->position() - transform()->position());
}

// Gathers what the neighbours do into an AvoidanceView, lets ChooseAvoidance decide and then moves
// by one step. False means the state is already Attack and the unit has not moved, so the caller
// must not turn it either.
bool BEUnit::avoidAndStep(float step, const glm::vec3& dirToTarget, float aimDistance, float range,
                          int ownType) {
    const glm::vec3 position = transform()->position();
    glm::vec3 sum{0.0f};
    AvoidanceView view;
    engine::Ref<GameObject> neighbourSub;
    BEUnit* last = nullptr;
    // Close to the aim the neighbours are not looked at, so they are not looked for either.
    const bool nearAim = aimDistance < range + 1.0f;
    std::vector<engine::Collider*>& colliders = neighboursFound_;
    // The query is skipped near the aim, so without this clear the loop would walk over the
    // colliders of an earlier frame.
    colliders.clear();
    if (!nearAim)
        engine::Physics::OverlapSphere(position, kAvoidRadius, colliders, unitMask());
    for (engine::Collider* collider : colliders) {
        GameObject* other = collider->gameObject();
        if (other == gameObject() || !other->CompareTag("Unit"))
            continue;
        BEUnit* neighbour = other->GetComponent<BEUnit>();
        if (!neighbour)
            continue;
        // Recorded before the blocking test, so lastNeighbourChasing can describe a unit that does
        // not block, such as one walking behind.
        last = neighbour;
        const glm::vec3 toNeighbour = other->transform()->position() - position;
        // A neighbour blocks only if it is not idle, has the same fire type and movement kind, and
        // lies within kBlockingAngle of the walking direction. Ground units therefore do not dodge
        // air units.
        const bool blocking =
            neighbour->state != UnitState::Idle && ReadUnitFire(*other).eu_type == ownType &&
            V3::Angle(dirToTarget, toNeighbour) < kBlockingAngle && neighbour->eMovType == eMovType;
        if (!blocking)
            continue;
        if (neighbour->state == UnitState::Chase)
            view.noneChasing = false;
        // With several blocking neighbours the last one that has a sub-target decides which one is
        // joined.
        if (neighbour->goSubTarget)
            neighbourSub = neighbour->goSubTarget;
        // Each blocker adds a push of length 1 away from itself whatever its distance. Two
        // blockers ahead, equally far to the left and right, cancel sideways and leave a push
        // straight back.
        sum += V3::Normalize(position - other->transform()->position());
        ++view.blockingCount;
    }
    sum.y = 0.0f;
    sum = V3::Normalize(sum);
    view.pushAngle = V3::Angle(dirToTarget, sum);
    view.lastNeighbourChasing = last && last->state == UnitState::Chase;
    const AvoidanceChoice choice = ChooseAvoidance(view);
    if (choice == AvoidanceChoice::JoinAttack) {
        // neighbourSub is empty if no blocking neighbour had a sub-target.
        SubTargetSet(neighbourSub.get());
        state = UnitState::Attack;
        return false;
    }
    const glm::vec3 move = AvoidanceDirection(choice, dirToTarget, sum, SideRight);
    transform()->setPosition(position + move * step);
    return true;
}
