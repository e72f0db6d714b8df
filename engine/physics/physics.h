#pragma once
// Physics: the queries and settings game code uses, on the current engine's physics world.
//
//   RaycastHit hit;
//   if (Physics::Raycast(camera->ScreenPointToRay(p), hit, Physics::kInfinity,
//                        LayerMask::GetMask({"Ground"})))
//       use(hit.point, hit.collider);
//   auto hits = Physics::RaycastAll(ray);                 // nearest first
//   auto near = Physics::OverlapSphere(pos, 0.4f, LayerMask::GetMask({"Unit"}));
//
// Rays hit triggers unless asked not to (QueryTriggerInteraction::Ignore, or the world setting
// queriesHitTriggers). A ray starting inside a collider does not hit that collider. Overlap
// results come in a stable order (by collider instance id, that is creation order) and include
// a collider at the query's centre, such as the caller's own. Queries see colliders as of the
// last sync (each fixed step and the start of the frame's per-frame callbacks, see
// physics_world.h); Physics::SyncTransforms() brings them up to date at once.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/geometry.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class GameObject;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    // The hit collider's object.
    GameObject* gameObject() const;
    // The transform of the collider's attached rigid body (on its object or an ancestor), or
    // the collider's own transform when it has none.
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Only whether something is hit.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = kInfinity,
                        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first (equal distances by instance id).
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity,
        std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The first hit on the segment from start to end (a zero-length segment hits nothing).
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                         std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end,
                         std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider overlapping or touching the sphere, by instance id.
    static std::vector<Collider*> OverlapSphere(
        const glm::vec3& position, float radius, std::uint32_t layerMask = LayerMask::kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into out (its contents replaced), for callers that query every frame and keep
    // one buffer instead of a fresh vector per call.
    static void OverlapSphere(
        const glm::vec3& position, float radius, std::vector<Collider*>& out,
        std::uint32_t layerMask = LayerMask::kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& value);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool value);
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool value);
    static void SyncTransforms();
};

}  // namespace engine
