#pragma once
// BEObjectPool: scene objects made from templates and handed out again instead of destroyed.
//
//   auto tmpl = engine::Resources::LoadTemplate("Prefabs/Bullet/Arrow");
//   BEObjectPool::instance()->CreatePool(tmpl, 20);         // 20 instances waiting, switched off
//   GameObject* arrow = BEObjectPool::Spawn(tmpl, pos, rot); // switched on, placed
//   BEObjectPool::Unspawn(arrow);                            // parked far away, switched off
//
// A template without a pool still spawns (a fresh instance, not recycled); an object given back
// that the pool did not hand out is destroyed. A fresh instance keeps the template's on or off
// state; a recycled one is switched on. Pooled instances live under the pool's object; the
// pool object survives scene loads only when the pool had to create itself.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class BEObjectPool : public engine::Component {
  public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    struct PoolItem {
        int size = 0;
        TemplatePtr prefab;
    };

    // The pool in use: the stored one while it lives, else the first pool of the scene, else a
    // new object "ObjectPool" with a pool, kept across scene loads.
    static BEObjectPool* instance();

    // A free list for the template with initialPoolSize instances made up front.
    void CreatePool(const TemplatePtr& prefab, int initialPoolSize);

    static engine::GameObject* Spawn(const TemplatePtr& prefab, engine::Transform* parent,
                                     const glm::vec3& position, const glm::quat& rotation);
    static engine::GameObject* Spawn(const TemplatePtr& prefab, const glm::vec3& position,
                                     const glm::quat& rotation);
    static engine::GameObject* Spawn(const TemplatePtr& prefab, engine::Transform* parent,
                                     const glm::vec3& position);
    static engine::GameObject* Spawn(const TemplatePtr& prefab, engine::Transform* parent);
    static engine::GameObject* Spawn(const TemplatePtr& prefab, const glm::vec3& position);
    static engine::GameObject* Spawn(const TemplatePtr& prefab);

    static void Unspawn(engine::GameObject* obj);

    // How many free instances wait for the template (0 without a pool).
    std::size_t FreeCount(const TemplatePtr& prefab) const;
    // Whether the object is recorded as handed out.
    bool IsSpawned(const engine::GameObject* obj) const;

    // Pools made when the component wakes (set before it wakes, e.g. by a scene builder).
    std::vector<PoolItem> Pools;

    void Awake() override;

  private:
    engine::GameObject* SpawnHere(const TemplatePtr& prefab, engine::Transform* parent,
                                  const glm::vec3& position, const glm::quat& rotation);
    void UnspawnHere(engine::GameObject* obj);

    static engine::Ref<BEObjectPool> _instance;

    struct Handed {
        engine::Ref<engine::GameObject> object;
        TemplatePtr prefab;
    };
    std::map<TemplatePtr, std::deque<engine::Ref<engine::GameObject>>> pooledObjects;
    // By instance id, so a reclaimed object's address can never be mistaken for it.
    std::unordered_map<std::uint64_t, Handed> spawnedObjects;
};
