/*
 * Moves a bullet from the moment Init arms it until end() deals its damage and hands it back to
 * the object pool. Init resets the age and sets Live, and Update moves the bullet by its type
 * while keeping dist, the distance still to cover, up to date. One check after the switch then
 * ends it by age or by dist. As objects are pooled, Init must run for each new flight, after
 * fields such as distMax are set.
 */
#include "battle/turret/be_bullet.h"

#include <glm/geometric.hpp>

#include "battle/projectile/projectile_seams.h"
#include "client/services/be_object_pool.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

constexpr float kLeastDamage = 0.01f;
constexpr float kHomingLoss = 100.0f;
constexpr float kLowest = 1.0f;
const glm::vec3 kHomingRaise{0.0f, 0.5f, 0.0f};

}  // namespace

void BEBullet::Init(engine::Transform* to) {
    target = to;
    if (bulletType == BulletType::Projectile) {
        startPos = transform()->position();
        const glm::vec3 end = to ? to->position() : startPos;
        // Solves the arc for a flight of 2 seconds: position is start + v*t - gravity*t²/2, so at
        // t = 2 the drop is 2*gravity, which the y term adds back. With a target at equal height
        // and gravity 9.8, v.y is 9.8: up 19.6, down 19.6.
        v = glm::vec3((end.x - startPos.x) * 0.5f, (end.y - startPos.y + 2.0f * gravity) * 0.5f,
                      (end.z - startPos.z) * 0.5f);
        lifeTimeEnabled = false;
        if (glm::length(v) > 0.0f)
            transform()->setRotation(engine::Quaternion::LookRotation(v));
    } else if (bulletType == BulletType::Simple) {
        dist = distMax;
    }
    fAge = 0.0f;
    Initialized = true;
    Live = true;
}

void BEBullet::DamageApply(engine::GameObject* object) {
    if (!object || damage < kLeastDamage)
        return;
    ProjectileSeams::onDamage.call(*object, damage);
}

void BEBullet::Update() {
    if (!Live)
        return;
    const float dt = engine::Time::deltaTime();
    fAge += dt;
    engine::Transform* tr = transform();
    switch (bulletType) {
        case BulletType::Projectile: {
            s = startPos + v * fAge + glm::vec3(0.0f, -0.5f * gravity * fAge * fAge, 0.0f);
            const glm::vec3 travel = s - tr->position();
            tr->setPosition(s);
            if (glm::length(travel) > 0.0f)
                tr->setRotation(engine::Quaternion::LookRotation(travel));
            if (target)
                dist = engine::Vector3::Distance(s, target->position());
            break;
        }
        case BulletType::Homing: {
            if (target) {
                const glm::vec3 aim = target->position() + kHomingRaise;
                const glm::vec3 to = aim - tr->position();
                if (glm::length(to) > 0.0f)
                    tr->setRotation(engine::Quaternion::Slerp(
                        tr->rotation(), engine::Quaternion::LookRotation(to), dt * turnSpeed));
                tr->setPosition(tr->position() + tr->forward() * speed * dt);
                dist = engine::Vector3::Distance(tr->position(), aim);
                // Past 100 units the bullet gives up its target and flies straight on. dist is no
                // longer updated then, so the hit check can't end it and its lifetime has to.
                if (dist > kHomingLoss)
                    target.reset();
            } else {
                tr->setPosition(tr->position() + tr->forward() * speed * dt);
            }
            break;
        }
        case BulletType::Simple:
            tr->setPosition(tr->position() + tr->forward() * speed * dt);
            // For a straight bullet dist is a countdown from distMax, not a measured distance to
            // the target.
            dist -= speed * dt;
            if (dist < hitRange || (!target && tr->position().y < kLowest)) {
                end();
                return;
            }
            break;
        default:
            break;
    }
    if ((lifeTimeEnabled && fAge > lifeTime) || (HitCheck && dist < hitRange))
        end();
}

void BEBullet::end() {
    if (!Live)
        return;
    // Cleared before any damage is dealt, so a further call, even one made from a damage handler,
    // returns at the guard and can't damage or unspawn twice.
    Live = false;
    if (broadAttackEnabled) {
        for (engine::Collider* collider :
             engine::Physics::OverlapSphere(transform()->position(), broadAttackRange))
            if (collider->gameObject()->CompareTag(EnemyTag))
                DamageApply(collider->gameObject());
    } else if (target) {
        DamageApply(target->gameObject());
    }
    BEObjectPool::Unspawn(gameObject());
}
