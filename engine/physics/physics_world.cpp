#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cstring>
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

// Whether the shape equals itself field by field (a NaN anywhere does not), as the collision
// world compares shapes.
bool selfEqual(const Shape& s) {
    return s.center == s.center && s.radius == s.radius && s.halfExtents == s.halfExtents &&
           s.axes == s.axes;
}

bool selfEqual(const glm::mat4& m) {
    return m == m;
}

// Bit for bit: the same matrix gives the same shape, to the last bit.
bool sameBits(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

// How many entries ahead the re-read fetches a collider's objects, and how much of each.
constexpr std::size_t kFetchAhead = 16;
constexpr std::size_t kLine = 64;
constexpr std::size_t kObjectHead = 2 * kLine;  // a game object's name, tag and layer

void fetchLines(const void* at, std::size_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (std::size_t off = 0; off < bytes; off += kLine)
        __builtin_prefetch(p + off);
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

Shape PhysicsWorld::readShape(Collider& c) {
    Shape shape = c.worldShape();
    Seen& seen = seen_[c.worldIndex_];
    seen.usable = false;
    if (seen.transform && seen.object && selfEqual(shape)) {
        // Kept by the transform since the shape read it: a copy, not a new product.
        seen.matrix = seen.transform->localToWorldMatrix();
        seen.usable = selfEqual(seen.matrix);
    }
    return shape;
}

void PhysicsWorld::fetchAhead(const Seen& seen) {
    // Hints only: what is read of each object next.
    __builtin_prefetch(seen.cell);
    if (seen.transform)
        fetchLines(reinterpret_cast<const char*>(seen.transform) + sizeof(Component),
                   sizeof(Transform) - sizeof(Component));
    if (seen.object)
        fetchLines(seen.object, std::min(kObjectHead, sizeof(GameObject)));
}

void PhysicsWorld::add(Collider& c) {
    if (c.proxy_ != kNoProxy)
        return;
    const int layer = c.gameObject() ? c.gameObject()->layer() : 0;
    c.worldIndex_ = colliders_.size();
    colliders_.push_back(&c);
    Seen seen;
    seen.cell = c.lifeCell().get();
    seen.transform = c.transform();
    seen.object = c.gameObject();
    seen_.push_back(seen);
    c.proxy_ = collision_.add(readShape(c), layer, c.isTrigger(), c.GetInstanceID(), &c);
    seen_.back().proxy = c.proxy_;
}

void PhysicsWorld::remove(Collider& c) {
    if (c.proxy_ == kNoProxy)
        return;
    collision_.remove(c.proxy_);
    c.proxy_ = kNoProxy;
    Collider* last = colliders_.back();
    colliders_[c.worldIndex_] = last;
    seen_[c.worldIndex_] = seen_.back();
    last->worldIndex_ = c.worldIndex_;
    colliders_.pop_back();
    seen_.pop_back();
}

void PhysicsWorld::refresh(Collider& c) {
    if (c.proxy_ == kNoProxy)
        return;
    collision_.setShape(c.proxy_, readShape(c));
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
    // Backwards, so a removal (which moves the last entry here) skips nothing. The objects a few
    // entries on are fetched ahead: they lie apart in memory, and most colliders stand still, so
    // the walk is mostly waiting for them.
    for (std::size_t i = colliders_.size(); i-- > 0;) {
        if (i >= kFetchAhead)
            fetchAhead(seen_[i - kFetchAhead]);
        const Seen& seen = seen_[i];
        if (!seen.cell->alive) {
            remove(*colliders_[i]);  // destroyed earlier in this frame: leaves without an exit
            continue;
        }
        if (seen.usable && sameBits(seen.transform->localToWorldMatrix(), seen.matrix)) {
            // Its transform stands where its shape was read: the shape would come out the same.
            // (Its trigger flag reaches the proxy at once whenever it is set.)
            collision_.setLayer(seen.proxy, seen.object->layer());
        } else {
            refresh(*colliders_[i]);
        }
        // Whatever moved it was a write to a transform: a teleport, not a sweep.
        collision_.resetMotion(seen.proxy);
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
