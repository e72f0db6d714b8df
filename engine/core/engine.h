#pragma once
// Engine: the headless, stepped main loop that owns the scene.
//
// One Engine is current per process (the first one constructed; constructing a second while one
// lives throws). The game's static helpers (Time::, GameObject::Find, SceneManager::,
// Resources::, Object::Destroy, ...) all act on it; everything here runs on the one thread that
// steps the engine, except Engine::postToMainThread, which any thread may call.
//
// Engine::step() runs one frame, in this order:
//   1. frame begins: clock read, frameCount++, posted main-thread work, FrameStart systems
//   2. pending Start callbacks
//   3. fixed steps, as many as the accumulator holds (none at time scale 0); in each step:
//      pending Start callbacks, component FixedUpdate, then the FixedStep systems (physics
//      integrates and delivers trigger callbacks there), then routines waiting on fixedStep
//   4. Input systems
//   5. pending Start callbacks, then component Update
//   6. routines waiting on seconds / realtime / frame / until (and the time limits of
//      wait::timeout; a wait::any is looked at in each of the points its waits belong to)
//   7. component LateUpdate, then LateFrame systems
//   8. OnGUI (immediate-mode labels, gui.h)
//   9. routines waiting on endOfFrame, then EndOfFrame systems
//  10. deferred destruction (Destroy calls and due delayed ones; destroyed objects leave their
//      parents' children and memory is reclaimed here)
//  11. scene switch, if one was requested
// Callbacks run in the order their components were attached. An exception escaping a callback
// is logged and the frame goes on.
//
// Tests: Engine e; e.step(); — the default ManualClock moves by frameTime (1/60 s) each step;
// e.step(0.1) moves it by 0.1 s for that frame; e.manualClock()->advance(30) jumps.
#include <any>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

struct EngineConfig {
    // nullptr: a ManualClock moved by frameTime on every step().
    std::shared_ptr<Clock> clock;
    double frameTime = 1.0 / 60.0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 0.333;
    std::uint64_t randomSeed = 0x6b6f7276656c696eULL;
};

// Where in the frame an engine system (physics, input, audio, ...) is called.
enum class FramePoint { FrameStart, FixedStep, Input, LateFrame, EndOfFrame };

struct GuiLabel {
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;
};

class SceneBuilderRegistry;
class AsyncOperation;
struct EngineWorld;
class Component;

// Optional timing of a frame's work, for benchmarks: with a probe set (Engine::setFrameProbe),
// every component callback, every engine system and every pass over the waiting routines is
// timed on the steady clock and handed to it. A callback run from inside a system or a routine
// (a trigger delivered by the physics, code a routine resumes) is counted there as well. Main
// thread; nothing is timed while no probe is set.
class FrameProbe {
  public:
    virtual ~FrameProbe() = default;
    // A component callback ("Update", "FixedUpdate", "OnTriggerEnter", ...).
    virtual void callback(const Component& component, const char* what, double seconds) = 0;
    // One engine system at its frame point.
    virtual void system(FramePoint point, double seconds) = 0;
    // One pass over the routines waiting at a point of the frame.
    virtual void routines(double seconds) = 0;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    // Destroys every object (OnDisable/OnDestroy run), then the services in reverse order.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; current() throws std::logic_error when there is none.
    static Engine& current();
    static Engine* currentOrNull();

    void step();
    // One frame whose clock moves by frameSeconds (manual clock only; a real clock ignores it).
    void step(double frameSeconds);
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }

    Clock& clock() const { return *clock_; }
    ManualClock* manualClock() const { return manualClock_; }
    const TimeState& timeState() const { return time_; }
    TimeState& timeState() { return time_; }
    double realtimeSinceStartup() const;

    // Application state, delivered at once to every active, enabled component.
    void setFocus(bool hasFocus);
    void setPaused(bool paused);
    bool hasFocus() const { return focus_; }
    bool paused() const { return paused_; }
    // Focus lost, paused, the clock moves by `seconds` (manual clock), resumed, focus back.
    void simulateAway(double seconds);
    // Sends OnApplicationQuit and marks the engine as asked to quit (the loop checks this).
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // Engine systems called at a point of the frame, in the order they were added. Returns an
    // id for removeSystem. A system added while systems run is first called in the next pass
    // at its point; one removed while systems run (itself included) is not called again, not
    // even later in the same pass, and the others still all run. An exception escaping a
    // system is logged and the frame goes on.
    int addSystem(FramePoint point, std::function<void()> system);
    void removeSystem(int id);

    // Typed per-engine services (physics world, event system, settings store, input, audio
    // recorder...). service<T>() creates a default-constructed T on first use; setService
    // installs one. Services are destroyed after every object, in reverse order of creation.
    template <class T>
    T& service() {
        if (T* found = findService<T>())
            return *found;
        auto created = std::make_shared<T>();
        T& ref = *created;
        setService<T>(std::move(created));
        return ref;
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    void setService(std::shared_ptr<T> instance) {
        auto key = std::type_index(typeid(T));
        if (!services_.count(key))
            serviceOrder_.push_back(key);
        services_[key] = std::move(instance);
    }

    // Thread-safe: queues work that runs at the start of the next frame on the engine's thread.
    void post(std::function<void()> work);
    // Posts to the current engine; false (work dropped) when there is none.
    static bool postToMainThread(std::function<void()> work);

    // The immediate-mode labels drawn by OnGUI in the last frame.
    const std::vector<GuiLabel>& guiLabels() const { return guiLabels_; }
    void addGuiLabel(GuiLabel label) { guiLabels_.push_back(std::move(label)); }
    // The probe that times this engine's frames (not owned; it must outlive its use); nullptr
    // stops the timing.
    void setFrameProbe(FrameProbe* probe) { probe_ = probe; }

    // Live object count (scene and kept), for tests and diagnostics.
    std::size_t objectCount() const;

  private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class Resources;
    friend struct Routine::promise_type;
    friend struct Routine::WaitAwaiter;
    friend struct Routine::ChildAwaiter;
    friend struct Routine::AnyAwaiter;
    friend class BuildScope;
    friend std::vector<GameObject*> detail::sceneRoots();

    // objects
    GameObject* createObject(std::string name, std::unique_ptr<Transform> transform,
                             Transform* parent);
    void attachComponent(GameObject& go, std::unique_ptr<Component> component, std::uint32_t mask);
    void setActive(GameObject& go, bool value);
    void setComponentEnabled(Component& c, bool value);
    void reparent(Transform& child, Transform* newParent);
    void refreshActivation(GameObject& root);
    void reconcile(GameObject& go);
    void runAwakeAndEnable(Component& c);
    void runDisable(Component& c);
    static void refreshReady(Component& c) {
        c.frameReady_ =
            c.started_ && c.enabled_ && !c.isDestroyed() && c.owner_->activeInHierarchy_;
    }
    void destroy(Object* obj, float delay);
    void destroyNow(GameObject& go);
    void destroyComponentNow(Component& c);
    void processDestruction();
    void destroyCallbacks(GameObject& go);
    void keep(GameObject& go);
    void beginBuild();
    void endBuild();
    void flushStarts();
    void compactLists();
    // Runs one callback; an exception escaping it is logged and the frame goes on.
    template <class F>
    void guarded(Component& c, const char* what, F&& call) {
        if (probe_) [[unlikely]] {
            const double start = probeNow();
            unprobed(c, what, call);
            probe_->callback(c, what, probeNow() - start);
            return;
        }
        unprobed(c, what, call);
    }
    template <class F>
    void unprobed(Component& c, const char* what, F& call) {
        try {
            call();
        } catch (const std::exception& e) {
            logFailure(c, what, e.what());
        } catch (...) {
            logFailure(c, what, "unknown error");
        }
    }
    static void logFailure(Component& c, const char* what, const char* error);
    void forEachLiveComponent(const std::function<void(Component&)>& fn);

    // routines
    RoutineHandle startRoutine(Component& owner, Routine routine, bool nested,
                               std::shared_ptr<detail::RoutineState>* out = nullptr);
    void resume(detail::RoutineState& state);
    [[gnu::noinline]] void finishRoutine(detail::RoutineState& state);  // ran to its end
    void stopRoutine(const std::shared_ptr<detail::RoutineState>& s);
    void stopRoutinesOf(Component& c);
    void arm(detail::RoutineState& s, wait::Request& request);
    void armAny(detail::RoutineState& s, wait::AnyOf& all);
    template <wait::Kind Point>
    int firstSatisfied(detail::RoutineState& s, std::uint64_t phaseSerial, double realtime);
    void timeOutChildWait(detail::RoutineState& s);
    void runRoutines(wait::Kind kind);
    template <wait::Kind Point>
    void runRoutinesAt();
    struct RoutinePass;
    template <wait::Kind Point>
    [[gnu::noinline]] void checkWait(std::size_t index, const RoutinePass& pass);
    void reapRoutines();

    // scenes
    void switchScene(const std::string& name);

    EngineConfig config_;
    std::shared_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    TimeState time_;
    double clockStart_ = 0.0;
    double lastClock_ = 0.0;
    double accumulator_ = 0.0;
    bool focus_ = true;
    bool paused_ = false;
    bool quitRequested_ = false;

    std::unique_ptr<EngineWorld> world_;
    std::vector<GuiLabel> guiLabels_;

    struct System {
        int id;
        FramePoint point;
        std::function<void()> fn;
        bool removed = false;  // removed while systems ran; erased once none runs
    };
    // A deque: a system added while another runs leaves the running one in place.
    std::deque<System> systems_;
    // Steady-clock seconds, for the frame probe.
    static double probeNow();
    void probedRoutines(wait::Kind kind);
    FrameProbe* probe_ = nullptr;
    int systemsRunning_ = 0;
    bool systemsRemoved_ = false;
    int nextSystemId_ = 1;
    void runSystems(FramePoint point);

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> serviceOrder_;

    std::shared_ptr<struct MainThreadQueue> queue_;
};

}  // namespace engine
