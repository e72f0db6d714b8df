/*
 * Hands out template instances and takes them back for reuse. Free instances wait in one queue per
 * template; an object from a pooled template moves from its queue into the spawnedObjects record
 * on Spawn, and back again on Unspawn. That record tells Unspawn which queue an object belongs to
 * and whether the pool knows it at all. The static calls go through instance(), which finds or
 * creates the pool when needed.
 */
#include "client/services/be_object_pool.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_template.h"

using engine::GameObject;

engine::Ref<BEObjectPool> BEObjectPool::_instance;

namespace {
// Returned objects are moved to this far-off point as well as switched off.
const glm::vec3 kParked{10000.0f, 10000.0f, 10000.0f};
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

BEObjectPool* BEObjectPool::instance() {
    // The Ref gives null once the stored pool is destroyed, and the search below then starts
    // afresh.
    if (BEObjectPool* stored = _instance.get())
        return stored;
    if (auto* found = engine::Object::FindObjectOfType<BEObjectPool>()) {
        _instance = found;
        return found;
    }
    GameObject* go = GameObject::Create("ObjectPool");
    auto* made = go->AddComponent<BEObjectPool>();
    engine::Object::DontDestroyOnLoad(go);
    _instance = made;
    return made;
}

void BEObjectPool::Awake() {
    for (const PoolItem& item : Pools)
        CreatePool(item.prefab, item.size);
}

void BEObjectPool::CreatePool(const TemplatePtr& prefab, int initialPoolSize) {
    // A second call for the same template changes nothing, even with a larger size, so repeated
    // entries in Pools are harmless.
    if (!prefab || pooledObjects.count(prefab))
        return;
    // The queue is created even for size 0, and its presence alone marks the template as pooled.
    // After CreatePool(t, 0) the first Spawn makes an instance, Unspawn queues it, and the next
    // Spawn reuses it.
    auto& list = pooledObjects[prefab];
    if (initialPoolSize < 1)
        return;
    // The template is switched off while copies are made so that they start switched off, and its
    // own state is put back afterwards, also when the loop stops early.
    const bool wasActive = prefab->activeSelf();
    prefab->SetActive(false);
    while (static_cast<int>(list.size()) < initialPoolSize) {
        GameObject* obj = engine::InstantiateTemplate(prefab, transform());
        if (!obj)
            break;  // the factory failed (logged by the engine)
        list.emplace_back(obj);
    }
    prefab->SetActive(wasActive);
}

GameObject* BEObjectPool::SpawnHere(const TemplatePtr& prefab, engine::Transform* parent,
                                    const glm::vec3& position, const glm::quat& rotation) {
    if (!prefab)
        return nullptr;
    // Without a queue the new object is not recorded, so a later Unspawn destroys it instead of
    // keeping it.
    auto it = pooledObjects.find(prefab);
    if (it == pooledObjects.end()) {
        GameObject* obj = engine::InstantiateTemplate(prefab, parent);
        if (obj) {
            obj->transform()->setLocalPosition(position);
            obj->transform()->setLocalRotation(rotation);
        }
        return obj;
    }
    auto& list = it->second;
    GameObject* obj = nullptr;
    // Queued instances may have been destroyed elsewhere; their Refs give null and are dropped
    // until a live one turns up or the queue runs out.
    while (!list.empty() && !obj) {
        obj = list.front().get();
        list.pop_front();
    }
    if (obj) {
        // The object is parented and placed while still switched off, so it does not show up for a
        // moment at its parked position.
        obj->transform()->SetParent(parent, false);
        obj->transform()->setLocalPosition(position);
        obj->transform()->setLocalRotation(rotation);
        obj->SetActive(true);
    } else {
        obj = engine::InstantiateTemplate(prefab, parent);
        if (!obj)
            return nullptr;
        obj->transform()->setLocalPosition(position);
        obj->transform()->setLocalRotation(rotation);
    }
    // Recycled and fresh instances are both recorded, so a fresh one made when the queue was empty
    // enlarges the pool once it is returned.
    spawnedObjects[obj->GetInstanceID()] = Handed{obj, prefab};
    return obj;
}

void BEObjectPool::UnspawnHere(GameObject* obj) {
    if (!obj || obj->isDestroyed())
        return;
    auto it = spawnedObjects.find(obj->GetInstanceID());
    // Objects without a matching record are destroyed. This includes an object given back twice,
    // because the first return erased its record; its queued Ref then goes dead and SpawnHere
    // skips it.
    if (it == spawnedObjects.end() || it->second.object.get() != obj) {
        engine::Object::Destroy(obj);
        return;
    }
    // The template is read through the iterator, so the object has to be queued before the record
    // is erased.
    pooledObjects[it->second.prefab].emplace_back(obj);
    spawnedObjects.erase(it);
    obj->transform()->SetParent(transform(), false);
    // This is a world position, so it is set after the change of parent.
    obj->transform()->setPosition(kParked);
    obj->SetActive(false);
}

std::size_t BEObjectPool::FreeCount(const TemplatePtr& prefab) const {
    auto it = pooledObjects.find(prefab);
    if (it == pooledObjects.end())
        return 0;
    // Dead Refs stay queued until a spawn reaches them, so the live ones are counted rather than
    // taking the queue's length.
    std::size_t n = 0;
    for (const auto& ref : it->second)
        if (ref)
            ++n;
    return n;
}

bool BEObjectPool::IsSpawned(const GameObject* obj) const {
    if (!obj)
        return false;
    auto it = spawnedObjects.find(obj->GetInstanceID());
    return it != spawnedObjects.end() && it->second.object.get() == obj;
}

GameObject* BEObjectPool::Spawn(const TemplatePtr& prefab, engine::Transform* parent,
                                const glm::vec3& position, const glm::quat& rotation) {
    return instance()->SpawnHere(prefab, parent, position, rotation);
}
GameObject* BEObjectPool::Spawn(const TemplatePtr& prefab, const glm::vec3& position,
                                const glm::quat& rotation) {
    return Spawn(prefab, nullptr, position, rotation);
}
GameObject* BEObjectPool::Spawn(const TemplatePtr& prefab, engine::Transform* parent,
                                const glm::vec3& position) {
    return Spawn(prefab, parent, position, kIdentity);
}
GameObject* BEObjectPool::Spawn(const TemplatePtr& prefab, engine::Transform* parent) {
    return Spawn(prefab, parent, glm::vec3(0.0f), kIdentity);
}
GameObject* BEObjectPool::Spawn(const TemplatePtr& prefab, const glm::vec3& position) {
    return Spawn(prefab, nullptr, position, kIdentity);
}
GameObject* BEObjectPool::Spawn(const TemplatePtr& prefab) {
    return Spawn(prefab, nullptr, glm::vec3(0.0f), kIdentity);
}

void BEObjectPool::Unspawn(GameObject* obj) {
    instance()->UnspawnHere(obj);
}
