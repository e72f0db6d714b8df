/*
 * Answers ray, line and sphere queries against the current PhysicsWorld and passes its settings
 * through. Each query calls beforeQuery() first, then asks the CollisionWorld with a filter from
 * filterFor(), and finally turns the proxies found back into colliders through their user
 * pointers. The single-hit forms funnel into one another: the Ray and hitless forms of Raycast,
 * and Linecast, all end in the Raycast that takes an origin, a direction and a hit.
 */
#include "engine/physics/physics.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
QueryFilter filterFor(const PhysicsWorld& world, std::uint32_t mask,
                      QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layerMask = mask;
    // UseGlobal takes the world's setting as it stands at this call; of the other values, only
    // Collide lets triggers in.
    f.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                        ? world.queriesHitTriggers
                        : triggers == QueryTriggerInteraction::Collide;
    // Set on every filter, so a proxy whose user pointer acceptLive turns down is skipped whatever
    // its layer.
    f.accept = &PhysicsWorld::acceptLive;
    return f;
}

RaycastHit toHit(const PhysicsWorld& world, const ProxyHit& h) {
    RaycastHit hit;
    // A cast from void* adjusts nothing, so each proxy's user pointer must have been stored as a
    // Collider*.
    hit.collider = static_cast<Collider*>(world.collision().user(h.proxy));
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return hit;
}
}  // namespace

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (!collider)
        return nullptr;
    // The body's transform takes precedence over the collider's own, so when the two sit on
    // different objects this is not the transform of gameObject().
    if (Rigidbody* body = collider->attachedRigidbody())
        return body->transform();
    return collider->transform();
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::current();
    world.beforeQuery();
    ProxyHit h;
    // On a miss the caller's hit keeps its old contents, so it means something only after a true
    // result.
    if (!world.collision().raycast(origin, direction, maxDistance,
                                   filterFor(world, layerMask, triggers), h))
        return false;
    hit = toHit(world, h);
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::current();
    world.beforeQuery();
    std::vector<ProxyHit> hits;
    world.collision().raycastAll(ray.origin, ray.direction, maxDistance,
                                 filterFor(world, layerMask, triggers), hits);
    std::vector<RaycastHit> out;
    // The order of raycastAll is kept: nearest first, equal distances by key.
    out.reserve(hits.size());
    for (const ProxyHit& h : hits)
        out.push_back(toHit(world, h));
    return out;
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                       std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const glm::vec3 d = end - start;
    const float len = glm::length(d);
    // Rejects a segment with no usable length before the division below. Written as a negated
    // comparison so that a NaN length, for which every comparison is false, is turned away too.
    if (!(len > 1e-12f))
        return false;
    // A unit direction with the length as the limit confines the ray to the segment: from (0, 0,
    // 0) to (0, 3, 4), len is 5, the direction is (0, 0.6, 0.8) and nothing beyond 5 is reported.
    return Raycast(start, d / len, hit, len, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Linecast(start, end, ignored, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius,
                                              std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(position, radius, out, layerMask, triggers);
    return out;
}

void Physics::OverlapSphere(const glm::vec3& position, float radius, std::vector<Collider*>& out,
                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::current();
    world.beforeQuery();
    // The proxies' scratch list, kept per thread so that its room is reused from call to call.
    thread_local std::vector<ProxyId> ids;
    // overlapSphere replaces the contents of ids, so nothing from an earlier call on this thread
    // carries over.
    world.collision().overlapSphere(position, radius, filterFor(world, layerMask, triggers), ids);
    // The caller's list is refilled, not appended to, and ends up empty when nothing overlaps; the
    // colliders follow the key order of ids.
    out.clear();
    for (ProxyId id : ids)
        out.push_back(static_cast<Collider*>(world.collision().user(id)));
}

glm::vec3 Physics::gravity() {
    return PhysicsWorld::current().gravity;
}
void Physics::setGravity(const glm::vec3& value) {
    PhysicsWorld::current().gravity = value;
}
bool Physics::queriesHitTriggers() {
    return PhysicsWorld::current().queriesHitTriggers;
}
// Affects only queries made with UseGlobal, starting with the next one, since filterFor() reads
// the value on each call.
void Physics::setQueriesHitTriggers(bool value) {
    PhysicsWorld::current().queriesHitTriggers = value;
}
bool Physics::autoSyncTransforms() {
    return PhysicsWorld::current().autoSyncTransforms;
}
void Physics::setAutoSyncTransforms(bool value) {
    PhysicsWorld::current().autoSyncTransforms = value;
}
void Physics::SyncTransforms() {
    PhysicsWorld::current().syncTransforms();
}

}  // namespace engine
