#include "engine/physics/physics_world.h"

#include <exception>
#include <string>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
bool live(const Collider* c) {
    return c && c->isActiveAndEnabled();
}
}  // namespace

PhysicsWorld::PhysicsWorld() {
    Engine& e = Engine::current();
    fixedSystem_ = e.addSystem(FramePoint::FixedStep, [this] {
        step(static_cast<float>(Engine::current().timeState().fixedDeltaTime));
    });
    frameSystem_ = e.addSystem(FramePoint::Input, [this] { syncTransforms(); });
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine* e = Engine::currentOrNull()) {
        e->removeSystem(fixedSystem_);
        e->removeSystem(frameSystem_);
    }
    for (Collider* c : colliders_)
        c->proxy_ = kNoProxy;
    for (Rigidbody* b : bodies_)
        b->registered_ = false;
}

PhysicsWorld& PhysicsWorld::current() {
    return Engine::current().service<PhysicsWorld>();
}

Collider* PhysicsWorld::colliderOf(ProxyId id) const {
    if (!collision_.valid(id))
        return nullptr;
    auto* c = static_cast<Collider*>(collision_.user(id));
    return c->isDestroyed() ? nullptr : c;
}

bool PhysicsWorld::acceptLive(void* user) {
    return !static_cast<Collider*>(user)->isDestroyed();
}

void PhysicsWorld::add(Collider& c) {
    if (c.proxy_ != kNoProxy)
        return;
    const int layer = c.gameObject() ? c.gameObject()->layer() : 0;
    c.proxy_ = collision_.add(c.worldShape(), layer, c.isTrigger(), c.GetInstanceID(), &c);
    c.worldIndex_ = colliders_.size();
    colliders_.push_back(&c);
}

void PhysicsWorld::remove(Collider& c) {
    if (c.proxy_ == kNoProxy)
        return;
    collision_.remove(c.proxy_);
    c.proxy_ = kNoProxy;
    Collider* last = colliders_.back();
    colliders_[c.worldIndex_] = last;
    last->worldIndex_ = c.worldIndex_;
    colliders_.pop_back();
}

void PhysicsWorld::refresh(Collider& c) {
    if (c.proxy_ == kNoProxy)
        return;
    collision_.setShape(c.proxy_, c.worldShape());
    collision_.setLayer(c.proxy_, c.gameObject() ? c.gameObject()->layer() : 0);
    collision_.setTrigger(c.proxy_, c.isTrigger());
}

void PhysicsWorld::add(Rigidbody& body) {
    if (body.registered_)
        return;
    body.registered_ = true;
    body.worldIndex_ = bodies_.size();
    bodies_.push_back(&body);
}

void PhysicsWorld::remove(Rigidbody& body) {
    if (!body.registered_)
        return;
    body.registered_ = false;
    Rigidbody* last = bodies_.back();
    bodies_[body.worldIndex_] = last;
    last->worldIndex_ = body.worldIndex_;
    bodies_.pop_back();
}

void PhysicsWorld::refreshAll() {
    // Backwards, so a removal (which moves the last entry here) skips nothing.
    for (std::size_t i = colliders_.size(); i-- > 0;) {
        Collider* c = colliders_[i];
        if (c->isDestroyed()) {
            remove(*c);  // destroyed earlier in this frame: leaves without an exit
        } else {
            refresh(*c);
            // Whatever moved it was a write to a transform: a teleport, not a sweep.
            collision_.resetMotion(c->proxy_);
        }
    }
}

void PhysicsWorld::refreshCarriedBy(Rigidbody& body) {
    GameObject* go = body.gameObject();
    if (!go)
        return;
    // Every collider below it moved with it, a nested body's included.
    for (Collider* c : go->GetComponentsInChildren<Collider>(false))
        if (c->proxy_ != kNoProxy)
            refresh(*c);  // swept from where the step began
}

void PhysicsWorld::syncTransforms() {
    refreshAll();
}

void PhysicsWorld::step(float dt) {
    // First every collider where its transform now puts it (teleports), then the bodies'
    // motion, which alone is swept.
    refreshAll();
    moved_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (b->isKinematic_ || !b->isActiveAndEnabled())
            continue;
        if (b->useGravity_)
            b->velocity_ += gravity * dt;
        Transform* t = b->transform();
        if (!t || b->velocity_ == glm::vec3(0.0f))
            continue;
        t->setPosition(t->position() + b->velocity_ * dt);
        moved_.push_back(b);
    }
    for (Rigidbody* b : moved_)
        refreshCarriedBy(*b);
    collision_.updateContacts(events_);
    if (!events_.empty()) {
        const std::vector<ContactEvent> due = events_;
        deliver(due);
    }
}

void PhysicsWorld::deliver(const std::vector<ContactEvent>& events) {
    struct Due {
        bool enter;
        Ref<Collider> a, b;
    };
    std::vector<Due> due;
    due.reserve(events.size());
    for (const ContactEvent& e : events)
        due.push_back({e.type == ContactEvent::Type::Enter,
                       static_cast<Collider*>(collision_.user(e.a)),
                       static_cast<Collider*>(collision_.user(e.b))});

    auto side = [](Collider* self, Collider* other, bool enter) {
        std::vector<Ref<Component>> targets;
        if (GameObject* go = self->gameObject())
            for (Component* comp : go->components())
                targets.emplace_back(comp);
        if (Rigidbody* body = self->attachedRigidbody();
            body && body->gameObject() != self->gameObject())
            for (Component* comp : body->gameObject()->components())
                targets.emplace_back(comp);
        for (const Ref<Component>& ref : targets) {
            if (!live(self) || !live(other))
                return;
            Component* comp = ref.get();
            if (!comp || !comp->isActiveAndEnabled())
                continue;
            try {
                if (enter)
                    comp->OnTriggerEnter(other);
                else
                    comp->OnTriggerExit(other);
            } catch (const std::exception& ex) {
                Log::error(std::string(enter ? "OnTriggerEnter" : "OnTriggerExit") + " of " +
                           comp->name() + " failed: " + ex.what());
            } catch (...) {
                Log::error(std::string(enter ? "OnTriggerEnter" : "OnTriggerExit") + " of " +
                           comp->name() + " failed");
            }
        }
    };
    for (const Due& d : due) {
        Collider* a = d.a.get();
        Collider* b = d.b.get();
        if (!live(a) || !live(b))
            continue;
        side(a, b, d.enter);
        side(b, a, d.enter);
    }
}

}  // namespace engine
