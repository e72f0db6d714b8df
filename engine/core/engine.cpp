/*
 * Runs the engine's life: start-up, the frame, application state changes and teardown. Each step()
 * reads the clock once, derives the frame's times from it, then runs posted work, starts, fixed
 * steps, input, updates, routines and late updates in a fixed order. Destruction, scene switches
 * and list clean-up wait until the end, after the component passes have finished. Other threads
 * hand work in through a locked queue that is drained at the start of the next frame.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/engine_world.h"
#include "engine/core/random.h"
#include "engine/log.h"
#include "engine/settings/settings_store.h"

namespace engine {

namespace {
// Atomic so that current() can read it without a lock. Code that must also use the engine it finds
// holds the mutex, which keeps the destructor from finishing in between.
std::atomic<Engine*> gCurrent{nullptr};
std::mutex gCurrentMutex;  // guards gCurrent changes against postToMainThread

// Absorbs rounding in the fixed-step accumulator, so a step that is due is not put off by a frame
// because the sum fell a hair short.
constexpr double kEpsilon = 1e-9;
// Components live apart in memory; fetching a few ahead hides most of the walk's misses.
constexpr std::size_t kPrefetchAhead = 12;

// Parents come before their children, and inactive objects are included; callers filter if they
// need to.
void collectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform()->children())
        collectSubtree(*child->gameObject(), out);
}
}  // namespace

std::vector<GameObject*> detail::sceneRoots() {
    Engine* e = Engine::currentOrNull();
    if (!e)
        return {};
    // A fresh list, so the caller can go on walking it while roots are added or removed.
    std::vector<GameObject*> roots;
    roots.reserve(e->world_->roots.size());
    for (GameObject* go : e->world_->roots)
        if (!go->isDestroyed())
            roots.push_back(go);
    return roots;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      world_(std::make_unique<EngineWorld>()),
      queue_(std::make_shared<MainThreadQueue>()) {
    {
        // Test and store happen under one lock, so two engines cannot both register. A throw here
        // skips the destructor, which leaves the running engine registered.
        std::lock_guard lock(gCurrentMutex);
        if (gCurrent.load())
            throw std::logic_error("an engine is already running in this process");
        gCurrent.store(this);
    }
    clock_ = config_.clock;
    if (!clock_) {
        auto manual = std::make_shared<ManualClock>();
        // A plain pointer into the clock that clock_ owns. It is also set when the configured
        // clock turns out to be a ManualClock, and stays null for other clocks, which step() then
        // does not move.
        manualClock_ = manual.get();
        clock_ = manual;
    } else {
        manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
    }
    // Both start at the same reading, so the first frame's delta counts from construction.
    clockStart_ = lastClock_ = clock_->seconds();
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    time_.maximumDeltaTime = config_.maximumDeltaTime;
    Random::InitState(config_.randomSeed);
}

Engine::~Engine() {
    // Walks a copy, because destroying a root may change the list. Objects go first, while
    // routines and services still exist for their OnDestroy to use.
    for (GameObject* root : std::vector<GameObject*>(world_->roots))
        destroyNow(*root);
    world_->delayed.clear();
    processDestruction();
    // Destroying a suspended routine runs the destructors of its locals, so this comes before the
    // services go. The handle is then emptied, since others may still hold the state and must not
    // see a freed frame.
    for (auto& s : world_->routineStates) {
        if (s->handle)
            s->handle.destroy();
        s->handle = {};
    }
    world_->routines.clear();
    world_->routineStates.clear();
    // Reverse order of registration, so a later service can still use an earlier one while it is
    // torn down.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_.erase(*it);
    // Unregistered last: everything above may still call Engine::current().
    std::lock_guard lock(gCurrentMutex);
    gCurrent.store(nullptr);
}

Engine& Engine::current() {
    Engine* e = gCurrent.load(std::memory_order_acquire);
    if (!e)
        throw std::logic_error("no engine is running");
    return *e;
}

Engine* Engine::currentOrNull() {
    return gCurrent.load(std::memory_order_acquire);
}

double Engine::realtimeSinceStartup() const {
    return clock_->seconds() - clockStart_;
}

std::size_t Engine::objectCount() const {
    // Destroyed objects can still be owned until the end of the frame, so they are left out of the
    // count.
    std::size_t n = 0;
    for (const auto& [ptr, owned] : world_->owned)
        if (!owned->isDestroyed())
            ++n;
    return n;
}

// ---------------------------------------------------------------- frame

void Engine::step() {
    step(config_.frameTime);
}

void Engine::step(double frameSeconds) {
    // Only a manual clock obeys frameSeconds; with any other the frame lasts as long as the clock
    // says.
    if (manualClock_)
        manualClock_->advance(frameSeconds);

    const double now = clock_->seconds();
    const double raw = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    // Time above the cap is dropped, not caught up later. With a cap of 0.1 a 3 s stall counts as
    // 0.1 s of game time, which also bounds the number of fixed steps below.
    const double capped = std::min(raw, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = capped;
    time_.deltaTime = capped * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += capped;
    // Moves a fifth of the way towards each new delta: from 0.020 a frame of 0.030 gives 0.022.
    // The first frame has nothing to blend with and is taken as it is.
    time_.smoothDeltaTime =
        time_.frameCount == 1
            ? time_.deltaTime
            : time_.smoothDeltaTime + 0.2 * (time_.deltaTime - time_.smoothDeltaTime);

    // 1. posted work and frame-start systems
    std::vector<std::function<void()>> posted;
    {
        // The lock covers only the swap. Work can therefore post more work without deadlocking,
        // and that runs next frame.
        std::lock_guard lock(queue_->mutex);
        posted.swap(queue_->items);
    }
    for (auto& work : posted) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::error(std::string("Main-thread work failed: ") + e.what());
        } catch (...) {
            Log::error("Main-thread work failed");
        }
    }
    runSystems(FramePoint::FrameStart);

    // 2. starts
    flushStarts();

    // 3. fixed steps
    if (time_.timeScale > 0.0 && time_.fixedDeltaTime > 0.0) {
        // The remainder carries over: with a fixed step of 0.02, a delta of 0.05 runs two steps
        // and leaves 0.01 for the next frame. At a time scale of 0 no fixed step runs.
        accumulator_ += time_.deltaTime;
        while (accumulator_ + kEpsilon >= time_.fixedDeltaTime) {
            accumulator_ -= time_.fixedDeltaTime;
            time_.fixedTime += time_.fixedDeltaTime;
            time_.inFixedStep = true;
            // Repeated in each step, so a component made during the previous one gets its Start
            // before its first FixedUpdate.
            flushStarts();
            // The count is taken up front, so components appended by a callback wait for the next
            // pass. An index, unlike an iterator, survives the list growing.
            for (std::size_t i = 0, n = world_->fixedList.size(); i < n; ++i) {
                Component* c = world_->fixedList[i];
                if (i + kPrefetchAhead < n)
                    __builtin_prefetch(world_->fixedList[i + kPrefetchAhead]);
                // Read just before the call, so a component disabled by an earlier callback in
                // this pass is skipped.
                if (c->frameReady_)
                    guarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
            }
            runSystems(FramePoint::FixedStep);
            probedRoutines(wait::Kind::FixedStep);
            time_.inFixedStep = false;
        }
        // The epsilon can let a step run slightly early and leave a tiny negative rest, which is
        // dropped.
        if (accumulator_ < 0.0)
            accumulator_ = 0.0;
    }

    // 4. input
    runSystems(FramePoint::Input);

    // 5. per-frame
    flushStarts();
    // Same pattern as the fixed pass: a component added during Update waits for the next frame.
    for (std::size_t i = 0, n = world_->updateList.size(); i < n; ++i) {
        Component* c = world_->updateList[i];
        if (i + kPrefetchAhead < n)
            __builtin_prefetch(world_->updateList[i + kPrefetchAhead]);
        if (c->frameReady_)
            guarded(*c, "Update", [c] { c->Update(); });
    }

    // 6. routines on time and frames
    probedRoutines(wait::Kind::Frame);

    // 7. late
    for (std::size_t i = 0, n = world_->lateList.size(); i < n; ++i) {
        Component* c = world_->lateList[i];
        if (i + kPrefetchAhead < n)
            __builtin_prefetch(world_->lateList[i + kPrefetchAhead]);
        if (c->frameReady_)
            guarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    runSystems(FramePoint::LateFrame);

    // 8. immediate-mode labels
    guiLabels_.clear();
    for (std::size_t i = 0, n = world_->guiList.size(); i < n; ++i) {
        Component* c = world_->guiList[i];
        if (c->frameReady_)
            guarded(*c, "OnGUI", [c] { c->OnGUI(); });
    }

    // 9. end of frame
    probedRoutines(wait::Kind::EndOfFrame);
    runSystems(FramePoint::EndOfFrame);

    // 10. deferred destruction
    processDestruction();
    if (world_->routinesToReap)
        reapRoutines();

    // 11. scene switches
    while (!world_->switches.empty()) {
        // A switch still held back blocks those queued behind it, so scenes change in the order
        // asked for. The ones that are ready all run in this frame.
        auto op = world_->switches.front();
        if (!op->allowSceneActivation)
            break;
        // Popped before switching, so switches queued by the new scene line up behind the rest.
        // done_ is set only once the scene is in place.
        world_->switches.pop_front();
        switchScene(op->name_);
        op->done_ = true;
    }
    // Kept to the end, as erasing entries would shift the positions the passes above are walking.
    if (world_->listsDirty)
        compactLists();
}

void Engine::runSystems(FramePoint point) {
    // Systems are called in place, without a copy per frame; one removed meanwhile (itself
    // included) stays alive until no system runs, and is skipped from then on. One added
    // meanwhile waits for the next pass, so a system that re-adds itself runs once per pass.
    struct Running {
        Engine& e;
        explicit Running(Engine& engine) : e(engine) { ++e.systemsRunning_; }
        ~Running() {
            // Systems can nest, so only the outermost run erases; an inner one would move entries
            // under the outer loop.
            if (--e.systemsRunning_ == 0 && e.systemsRemoved_) {
                std::erase_if(e.systems_, [](const System& s) { return s.removed; });
                e.systemsRemoved_ = false;
            }
        }
    } running(*this);
    for (std::size_t i = 0, n = systems_.size(); i < n; ++i) {
        System& system = systems_[i];
        if (system.point != point || system.removed)
            continue;
        const double start = probe_ ? probeNow() : 0.0;
        try {
            system.fn();
        } catch (const std::exception& e) {
            Log::error(std::string("Engine system failed: ") + e.what());
        } catch (...) {
            Log::error("Engine system failed: unknown error");
        }
        if (probe_)
            probe_->system(point, probeNow() - start);
    }
}

double Engine::probeNow() {
    // The steady clock, not the engine's: a ManualClock stands still within a frame and would
    // measure every duration as zero.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Engine::probedRoutines(wait::Kind kind) {
    if (!probe_) {
        runRoutines(kind);
        return;
    }
    const double start = probeNow();
    runRoutines(kind);
    probe_->routines(probeNow() - start);
}

int Engine::addSystem(FramePoint point, std::function<void()> system) {
    // Ids count up and are not handed out again after a removal, so an old id cannot hit a newer
    // system.
    int id = nextSystemId_++;
    systems_.push_back({id, point, std::move(system)});
    return id;
}

void Engine::removeSystem(int id) {
    // With no system running the entry can go at once. Otherwise it is only marked, because
    // erasing could destroy the function being called. An unknown id does nothing.
    if (systemsRunning_ == 0) {
        std::erase_if(systems_, [id](const System& s) { return s.id == id; });
        return;
    }
    for (System& s : systems_)
        if (s.id == id) {
            s.removed = true;
            systemsRemoved_ = true;
        }
}

void Engine::logFailure(Component& c, const char* what, const char* error) {
    Log::error(std::string(what) + " of " + c.name() + " failed: " + error);
}

void Engine::flushStarts() {
    auto& queue = world_->startQueue;
    if (queue.empty())
        return;
    // The queue is swapped out first, since a Start may enable or create components and so add to
    // it. Those wait for the next flush.
    std::vector<Component*> batch;
    batch.swap(queue);
    for (Component* c : batch) {
        // Cleared even when the component is skipped below, so one that is disabled now can be
        // queued again when it is enabled.
        c->startQueued_ = false;
        if (c->isDestroyed() || c->started_ || !c->isActiveAndEnabled())
            continue;
        // Set before the call, so a Start that fails or leads back here is not run a second time.
        c->started_ = true;
        guarded(*c, "Start", [c] { c->Start(); });
        refreshReady(*c);
    }
}

void Engine::compactLists() {
    auto gone = [](Component* c) { return c->isDestroyed(); };
    std::erase_if(world_->updateList, gone);
    std::erase_if(world_->fixedList, gone);
    std::erase_if(world_->lateList, gone);
    std::erase_if(world_->guiList, gone);
    std::erase_if(world_->startQueue, gone);
    world_->listsDirty = false;
}

// ---------------------------------------------------------------- application state

void Engine::forEachLiveComponent(const std::function<void(Component&)>& fn) {
    std::vector<GameObject*> all;
    for (GameObject* root : std::vector<GameObject*>(world_->roots))
        collectSubtree(*root, all);
    // Collected in full before any call, since a callback may create or destroy objects.
    // Components made meanwhile get no call, and the references let destroyed ones be skipped.
    std::vector<Ref<Component>> targets;
    for (GameObject* go : all)
        for (auto& c : go->components_)
            targets.emplace_back(c.get());
    // Activity is tested here, not while collecting, so a component disabled by an earlier
    // callback is left out.
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled())
            fn(*c);
}

void Engine::setFocus(bool hasFocus) {
    focus_ = hasFocus;
    forEachLiveComponent([&](Component& c) {
        guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); });
    });
}

void Engine::setPaused(bool paused) {
    paused_ = paused;
    forEachLiveComponent([&](Component& c) {
        guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
    // A paused phone app may be killed without notice: what was set so far is written now.
    if (paused)
        if (auto* store = findService<SettingsStore>())
            store->Save();
}

void Engine::simulateAway(double seconds) {
    // Mimics a phone app's trip to the background: focus goes before the pause and returns after
    // it.
    setFocus(false);
    setPaused(true);
    // Moved between the two pause calls, so a component resuming already reads the later time.
    // lastClock_ is left alone: the next step() sees the whole absence and cuts it to
    // maximumDeltaTime. With a clock that is not manual, seconds has no effect.
    if (manualClock_)
        manualClock_->advance(seconds);
    setPaused(false);
    setFocus(true);
}

void Engine::quit() {
    if (quitRequested_)
        return;
    // Set before the callbacks, so a quit() made from one of them returns at once, and
    // OnApplicationQuit is sent in one round only.
    quitRequested_ = true;
    forEachLiveComponent(
        [&](Component& c) { guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
    if (auto* store = findService<SettingsStore>())
        store->Save();
}

// ---------------------------------------------------------------- main-thread queue

void Engine::post(std::function<void()> work) {
    // Can be called from any thread; the work runs in step(), ahead of the frame-start systems.
    std::lock_guard lock(queue_->mutex);
    queue_->items.push_back(std::move(work));
}

bool Engine::postToMainThread(std::function<void()> work) {
    std::shared_ptr<MainThreadQueue> queue;
    {
        // Holding this lock keeps the engine from finishing its destructor while the queue pointer
        // is copied. The shared copy then keeps the queue alive without it.
        std::lock_guard lock(gCurrentMutex);
        Engine* e = gCurrent.load();
        if (!e)
            return false;
        queue = e->queue_;
    }
    std::lock_guard lock(queue->mutex);
    queue->items.push_back(std::move(work));
    // True means queued, not run: if the engine goes away before its next frame, the work is
    // dropped with the queue.
    return true;
}

}  // namespace engine
