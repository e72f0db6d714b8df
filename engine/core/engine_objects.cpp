// Object lifecycle: creation, activation, components, destruction and kept objects.
#include <algorithm>
#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/engine_world.h"
#include "engine/log.h"

namespace engine {

namespace {
// Ids start at 1 and fetch_add returns the old value, so the first Object gets 1, the next 2. The
// counter is atomic, so two threads constructing objects still get different ids.
std::atomic<std::uint64_t> gNextId{1};
// Slack for rounding in summed frame times: a target due at 1.0 is taken when the time reads
// 0.9999999999, since 1.0 <= 0.9999999999 + 1e-9.
constexpr double kDestroyEpsilon = 1e-9;

// Appends the object, then each child's whole subtree: for A with children B (which has a child C)
// and D the order is A, B, C, D. refreshActivation relies on a parent coming before its
// descendants.
void collectPreOrder(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform()->children())
        collectPreOrder(*child->gameObject(), out);
}
}  // namespace

Object::Object() : cell_(std::make_shared<LifeCell>()), id_(gNextId.fetch_add(1)) {}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// The engine takes ownership through world_->owned, and the returned pointer is only borrowed. The
// parent link and the activation are settled before any callback runs, so OnCreated and Awake
// already see the object in its place.
GameObject* Engine::createObject(std::string name, std::unique_ptr<Transform> transform,
                                 Transform* parent) {
    // The GameObject constructor is private and open to Engine as a friend, so std::make_unique
    // could not call it.
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    transform->owner_ = raw;
    raw->transform_ = transform.get();
    // The transform goes in first, so walks over components_ such as reconcile meet it before any
    // attached component.
    raw->components_.push_back(std::move(transform));
    world_->owned.emplace(raw, std::move(go));
    // With a null or already destroyed parent the new object becomes a root instead.
    if (parent && !parent->isDestroyed()) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        // A new object has activeSelf_ true, so its state in the hierarchy is simply that of its
        // parent.
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        world_->roots.push_back(raw);
    }
    raw->transform_->OnCreated();
    if (world_->buildDepth > 0)
        world_->buildTouched.push_back(raw);
    // The transform gets the lifecycle like any component.
    if (world_->buildDepth == 0 && raw->activeInHierarchy_)
        reconcile(*raw);
    return raw;
}

// The mask decides which frame lists the component joins, so one without Update never enters
// updateList. Outside a build, on an active object, Awake and OnEnable have run when this returns.
void Engine::attachComponent(GameObject& go, std::unique_ptr<Component> component,
                             std::uint32_t mask) {
    Component* c = component.get();
    c->owner_ = &go;
    c->callbackMask_ = mask;
    go.components_.push_back(std::move(component));
    // A remembered null answer for this type would otherwise go on hiding the new component from
    // GetComponent.
    go.forgetLookups();
    // The destroyed object still owns the component, so the caller's pointer stays valid until the
    // object is reclaimed, but the component joins no frame list and gets no Awake.
    if (go.isDestroyed()) {
        c->markDestroyed();
        world_->listsDirty = true;
        return;
    }
    if (mask & callbacks::kUpdate)
        world_->updateList.push_back(c);
    if (mask & callbacks::kFixedUpdate)
        world_->fixedList.push_back(c);
    if (mask & callbacks::kLateUpdate)
        world_->lateList.push_back(c);
    if (mask & callbacks::kOnGUI)
        world_->guiList.push_back(c);
    if (world_->buildDepth > 0) {
        world_->buildTouched.push_back(&go);
    } else if (go.activeInHierarchy_) {
        runAwakeAndEnable(*c);
    }
}

// Can be called repeatedly: awoken_ limits Awake to once in a component's life, and enableCalled_
// allows OnEnable again only after runDisable has cleared it. A disabled component on an active
// object still gets Awake.
void Engine::runAwakeAndEnable(Component& c) {
    GameObject& go = *c.owner_;
    if (c.isDestroyed() || !go.activeInHierarchy_)
        return;
    if (!c.awoken_) {
        // Set before the call, so an Awake that leads back here, for example by toggling its own
        // object, does not run twice.
        c.awoken_ = true;
        guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Everything is tested again because Awake may have disabled or destroyed the component or
    // deactivated its object.
    if (c.enabled_ && !c.enableCalled_ && !c.isDestroyed() && go.activeInHierarchy_) {
        c.enableCalled_ = true;
        guarded(c, "OnEnable", [&] { c.OnEnable(); });
        // Start is queued on the first enable only. The two flags keep a component that is
        // switched off and on again from entering the queue twice or starting twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            world_->startQueue.push_back(&c);
        }
    }
}

// OnDisable is paired with OnEnable: a component whose OnEnable never ran gets no OnDisable. The
// flag is cleared before the callback, so a nested call returns early.
void Engine::runDisable(Component& c) {
    c.frameReady_ = false;
    if (!c.enableCalled_)
        return;
    c.enableCalled_ = false;
    guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

// Brings every component of the object in line with the object's activation.
void Engine::reconcile(GameObject& go) {
    if (go.isDestroyed())
        return;
    // Walks by index because a callback may add components and reallocate the vector. Those added
    // are reached too, and the flags in runAwakeAndEnable keep their callbacks from repeating. The
    // activation is read anew for each component, as a callback may have changed it.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.isDestroyed())
            continue;
        if (go.activeInHierarchy_) {
            runAwakeAndEnable(c);
        } else {
            runDisable(c);
            stopRoutinesOf(c);
        }
        refreshReady(c);
    }
}

// Works in two passes: first every flag in the subtree is brought up to date, then the callbacks
// run, so a callback never sees a half-updated tree.
void Engine::refreshActivation(GameObject& root) {
    std::vector<GameObject*> all;
    collectPreOrder(root, all);
    std::vector<GameObject*> changed;
    for (GameObject* go : all) {
        Transform* parent = go->transform_->parent_;
        // An object is active only if it and all its ancestors are. With the root switched off, a
        // child with activeSelf_ true becomes inactive, while a child already off by itself does
        // not change and gets no callbacks.
        bool now = go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
        if (now != go->activeInHierarchy_) {
            go->activeInHierarchy_ = now;
            changed.push_back(go);
        }
    }
    if (changed.empty())
        return;
    // During a build only the flags change; endBuild then runs the callbacks for the final state.
    if (world_->buildDepth > 0) {
        world_->buildTouched.insert(world_->buildTouched.end(), changed.begin(), changed.end());
        return;
    }
    // All changes in one call go the same way, since they follow from the one at the top of the
    // subtree, so the first entry tells the direction for the whole list.
    if (changed.front()->activeInHierarchy_) {
        for (GameObject* go : changed)
            reconcile(*go);  // parents first
    } else {
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            reconcile(**it);  // children first
    }
}

void Engine::setActive(GameObject& go, bool value) {
    if (go.isDestroyed() || go.activeSelf_ == value)
        return;
    // Under an inactive parent only this flag changes; the object becomes active later, when
    // refreshActivation runs for an ancestor.
    go.activeSelf_ = value;
    refreshActivation(go);
}

void Engine::setComponentEnabled(Component& c, bool value) {
    if (c.isDestroyed() || c.enabled_ == value)
        return;
    c.enabled_ = value;
    if (world_->buildDepth > 0) {
        world_->buildTouched.push_back(c.owner_);
        return;
    }
    // Disabling a component leaves its routines running, unlike deactivating its object, where
    // reconcile stops them. Enabling one on an inactive object calls nothing until the object
    // becomes active.
    if (value)
        runAwakeAndEnable(c);
    else
        runDisable(c);
    refreshReady(c);
}

void Engine::reparent(Transform& child, Transform* newParent) {
    if (newParent == child.parent_)
        return;
    GameObject& go = *child.owner_;
    // The kept mark counts on the root only, so it is read before the links change. A child taken
    // out of a kept tree to become a root then carries the mark with it.
    const bool wasKept = child.root()->owner_->kept_;
    if (child.parent_) {
        child.parent_->removeChild(&child);
    } else {
        std::erase(world_->roots, &go);
    }
    child.parent_ = newParent;
    child.invalidateWorld();
    if (newParent) {
        newParent->children_.push_back(&child);
    } else {
        go.kept_ = wasKept;
        world_->roots.push_back(&go);
    }
    refreshActivation(go);
    child.OnParentChanged();
}

void Engine::beginBuild() {
    ++world_->buildDepth;
}

// Builds nest, and only the outermost end runs callbacks: going from depth 2 to 1 returns here,
// going from 1 to 0 goes on.
void Engine::endBuild() {
    if (--world_->buildDepth > 0)
        return;
    std::vector<GameObject*> touched;
    // The list is taken out first, because callbacks may start another build that appends to
    // buildTouched.
    touched.swap(world_->buildTouched);
    // Held as Refs, since a callback may destroy an object further down the list. An object can
    // appear several times, once for its creation and once per component; the lifecycle flags keep
    // repeated passes from repeating callbacks.
    std::vector<Ref<GameObject>> refs(touched.begin(), touched.end());
    for (auto& ref : refs)
        if (GameObject* go = ref.get())
            reconcile(*go);
}

void Engine::keep(GameObject& go) {
    Transform* root = go.transform_->root();
    // Marking the root means that keeping any object keeps the whole tree it stands in.
    root->owner_->kept_ = true;
}

// ---------------------------------------------------------------- destruction

void Engine::destroy(Object* obj, float delay) {
    if (!obj || obj->isDestroyed())
        return;
    // A delayed target is only noted here and stays fully alive until processDestruction finds it
    // due at the end of a frame. A zero or negative delay destroys now.
    if (delay > 0.0f) {
        world_->delayed.push_back({Ref<Object>(obj), time_.time + delay});
        return;
    }
    // Transform is tested before Component because it is one itself; in the other order an object
    // could lose its transform and live on without it.
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        destroyNow(*go);
    } else if (auto* t = dynamic_cast<Transform*>(obj)) {
        Log::error("Cannot destroy the transform of " + t->name() + "; destroy the object instead");
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        destroyComponentNow(*c);
    }
}

// Marks the whole subtree destroyed and stops its routines at once, but leaves OnDisable,
// OnDestroy and the freeing of memory to processDestruction. Only the top object is queued, as
// destroyCallbacks walks down from it.
void Engine::destroyNow(GameObject& go) {
    if (go.isDestroyed())
        return;
    std::vector<GameObject*> all;
    collectPreOrder(go, all);
    for (GameObject* o : all) {
        o->markDestroyed();
        for (auto& c : o->components_) {
            if (c->isDestroyed())
                continue;
            c->markDestroyed();
            c->frameReady_ = false;
            stopRoutinesOf(*c);
        }
        o->forgetLookups();
    }
    // The object stays in its parent's children (and a root in the roots list) until the end
    // of the frame, so a loop over the children by index is not thrown off; lookups skip it.
    world_->doomedObjects.push_back(&go);
    world_->listsDirty = true;
}

void Engine::destroyComponentNow(Component& c) {
    if (c.isDestroyed())
        return;
    // The component stays in its owner's components_ until processDestruction, so loops over that
    // vector remain valid; lookups skip it by this mark.
    c.markDestroyed();
    if (c.owner_)
        c.owner_->forgetLookups();
    c.frameReady_ = false;
    stopRoutinesOf(c);
    world_->doomedComponents.push_back(&c);
    world_->listsDirty = true;
}

// Children are handled before their parent, over a copy of the child list because OnDisable and
// OnDestroy may change it.
void Engine::destroyCallbacks(GameObject& go) {
    for (Transform* child : std::vector<Transform*>(go.transform_->children_))
        destroyCallbacks(*child->owner_);
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        // A component can be reached twice, for example when a child and then its parent were
        // destroyed in one frame; the flag limits the callbacks to one round. A component that
        // never had Awake gets no OnDestroy.
        if (c.destroyHandled_)
            continue;
        c.destroyHandled_ = true;
        runDisable(c);
        if (c.awoken_)
            guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

// Works in stages: due delayed targets join the doomed lists, callbacks run until those lists stay
// empty, raw pointers are purged, and only then is memory freed. Pointers to doomed objects
// therefore stay valid throughout the callbacks.
void Engine::processDestruction() {
    auto& w = *world_;
    if (!w.delayed.empty()) {
        std::vector<EngineWorld::Delayed> due;
        std::erase_if(w.delayed, [&](const EngineWorld::Delayed& d) {
            // The target was destroyed some other way in the meantime, so the entry is dropped.
            if (!d.target)
                return true;
            if (d.due <= time_.time + kDestroyEpsilon) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due)
            destroy(d.target.get(), 0.0f);
    }
    if (w.doomedObjects.empty() && w.doomedComponents.empty())
        return;

    std::vector<Component*> components;
    std::vector<GameObject*> objects;
    // Destroy callbacks may destroy more; go on until nothing is left.
    while (!w.doomedObjects.empty() || !w.doomedComponents.empty()) {
        std::vector<Component*> cs;
        // Swapped out so that a Destroy call made inside a callback fills a fresh list for the
        // next round instead of growing the one being walked.
        cs.swap(w.doomedComponents);
        for (Component* c : cs) {
            if (!c->destroyHandled_) {
                c->destroyHandled_ = true;
                runDisable(*c);
                if (c->awoken_)
                    guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            components.push_back(c);
        }
        std::vector<GameObject*> gs;
        gs.swap(w.doomedObjects);
        for (GameObject* go : gs) {
            destroyCallbacks(*go);
            objects.push_back(go);
        }
    }

    // Must come before the freeing below: the frame lists and the root list hold raw pointers to
    // what is about to go.
    reapRoutines();
    compactLists();
    std::erase_if(w.roots, [](GameObject* go) { return go->isDestroyed(); });
    // Reclaim: single components first, then whole objects (with their components).
    std::vector<std::unique_ptr<Component>> freed;
    for (Component* c : components) {
        auto& list = c->owner_->components_;
        auto it =
            std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            // Ownership moves out first, so the destructors run at freed.clear(), once the
            // component vectors are consistent again.
            freed.push_back(std::move(*it));
            list.erase(it);
            c->owner_->forgetLookups();
        }
    }
    freed.clear();
    // A doomed object under a doomed parent goes with its parent's tree; the others leave the
    // children of their surviving parent now.
    std::erase_if(objects, [](GameObject* go) {
        // Looking at the direct parent is enough, because destroyNow marks whole subtrees. Were
        // such a child kept in the list, the last loop could walk it after its parent's pass had
        // freed it.
        Transform* parent = go->transform_->parent_;
        return parent && parent->isDestroyed();
    });
    for (GameObject* root : objects)
        if (Transform* parent = root->transform_->parent_) {
            parent->removeChild(root->transform_);
            root->transform_->parent_ = nullptr;
            root->transform_->invalidateWorld();
        }
    for (GameObject* root : objects) {
        std::vector<GameObject*> all;
        // The full list is made before anything is released, since the walk reads each object's
        // transform and children.
        collectPreOrder(*root, all);
        std::vector<std::unique_ptr<GameObject>> gone;
        for (GameObject* o : all) {
            auto it = w.owned.find(o);
            if (it != w.owned.end()) {
                // The map entries are gone before the destructors run at gone.clear(), so no
                // destructor runs in the middle of a change to owned.
                gone.push_back(std::move(it->second));
                w.owned.erase(it);
            }
        }
        gone.clear();
    }
}

// ---------------------------------------------------------------- Object statics

void Object::Destroy(Object* obj, float delaySeconds) {
    // Null is turned away before Engine::current(), which throws when there is no engine.
    if (!obj)
        return;
    Engine::current().destroy(obj, delaySeconds);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || obj->isDestroyed())
        return;
    // A component stands for its object here; one not yet attached to an object is ignored.
    if (auto* go = dynamic_cast<GameObject*>(obj))
        Engine::current().keep(*go);
    else if (auto* c = dynamic_cast<Component*>(obj); c && c->gameObject())
        Engine::current().keep(*c->gameObject());
}

// ---------------------------------------------------------------- GameObject

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::current().createObject(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject* GameObject::createWithTransform(std::string name, std::unique_ptr<Transform> transform,
                                            Transform* parent) {
    return Engine::current().createObject(std::move(name), std::move(transform), parent);
}

void GameObject::attach(std::unique_ptr<Component> component, std::uint32_t mask) {
    Engine::current().attachComponent(*this, std::move(component), mask);
}

void GameObject::SetActive(bool value) {
    Engine::current().setActive(*this, value);
}

// Returns a snapshot in attachment order, transform first, so the caller may add or destroy
// components while looping over it.
std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (!c->isDestroyed())
            out.push_back(c.get());
    return out;
}

int GameObject::SendMessage(std::string_view method, const std::any& argument,
                            SendMessageOptions options) {
    // Handlers are copied out before any is called, because a handler may add components or
    // register messages and so change the containers being walked.
    std::vector<std::function<void(const std::any&)>> handlers;
    std::vector<Component*> owners;
    if (!activeInHierarchy()) {
        if (options == SendMessageOptions::RequireReceiver)
            Log::warning("SendMessage " + std::string(method) + " to " + name_ +
                         " has no receiver: the object is inactive");
        return 0;
    }
    for (const auto& c : components_) {
        if (c->isDestroyed())
            continue;
        for (const auto& [name, handler] : c->messages_)
            if (name == method) {
                handlers.push_back(handler);
                owners.push_back(c.get());
            }
    }
    if (handlers.empty() && options == SendMessageOptions::RequireReceiver)
        Log::warning("SendMessage " + std::string(method) + " to " + name_ + " has no receiver");
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        // An earlier handler may have destroyed this owner; its remaining handlers are then
        // skipped. The pointer can still be read, as memory is reclaimed only in
        // processDestruction.
        Ref<Component> owner(owners[i]);
        if (!owner)
            continue;
        try {
            handlers[i](argument);
        } catch (const std::exception& e) {
            Log::error("Message " + std::string(method) + " to " + name_ + " failed: " + e.what());
        }
    }
    return static_cast<int>(handlers.size());
}

// ---------------------------------------------------------------- Component

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Gives the returned reference something lasting to refer to when the component has no owner.
    static const std::string none;
    return owner_ ? owner_->name() : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return owner_ ? owner_->tag() : none;
}

bool Component::CompareTag(std::string_view value) const {
    return owner_ && owner_->CompareTag(value);
}

void Component::setEnabled(bool value) {
    if (dynamic_cast<Transform*>(this))
        return;  // a transform is always enabled
    // Before attachment only the flag is stored. attachComponent honours it later: on an active
    // object Awake runs, but OnEnable waits until the component is enabled.
    if (!owner_) {
        enabled_ = value;
        return;
    }
    Engine::current().setComponentEnabled(*this, value);
}

bool Component::isActiveAndEnabled() const {
    // Already true before Start has run, unlike frameReady_, which also needs started_.
    return enabled_ && !isDestroyed() && owner_ && owner_->activeInHierarchy_;
}

void Component::RegisterMessage(std::string name, std::function<void(const std::any&)> handler) {
    // A name may be registered more than once; SendMessage calls all its handlers in the order of
    // registration.
    messages_.emplace_back(std::move(name), std::move(handler));
}

void Component::RegisterMessage(std::string name, std::function<void()> handler) {
    // Wrapped to fit the one handler type; the message's argument is dropped.
    messages_.emplace_back(std::move(name), [h = std::move(handler)](const std::any&) { h(); });
}

}  // namespace engine
