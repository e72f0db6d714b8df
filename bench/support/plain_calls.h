#pragma once
// The baselines of the engine frame benchmark: plain objects getting one virtual call each per
// frame, the way a game without the engine would drive them.
//
// The types live in their own translation unit (plain_types.cpp), as a real program's
// behaviours would: the benchmark sees only the base classes and the frame functions, so no
// call can be devirtualised or inlined into the timing loop. The frame functions are out of
// line and their loops are aligned the same way as the engine's routine loop (see
// bench/CMakeLists.txt), so neither side's speed depends on where the printing code of the
// benchmark happens to push it.
#include <coroutine>
#include <memory>
#include <vector>

namespace bench_support {

// ---- a per-frame behaviour on a plain object model

struct PlainBehaviour {
    virtual ~PlainBehaviour() = default;
    virtual void Update() = 0;
    virtual long ticks() const = 0;
    bool enabled = true;
};

// `count` plain objects, each with a transform, the object record and one counting behaviour,
// each allocated on its own in that order, as the engine allocates them.
class PlainScene {
  public:
    explicit PlainScene(int count);
    ~PlainScene();
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;

    // One frame: Update on every enabled behaviour.
    void frame();
    long totalTicks() const;

  private:
    struct Object;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<PlainBehaviour*> updateList_;
};

// ---- plain callbacks: the baseline of the routines

struct PlainCallback {
    virtual ~PlainCallback() = default;
    virtual void Resume() = 0;
};

using Callbacks = std::vector<std::unique_ptr<PlainCallback>>;

// `count` callbacks, each allocated on its own, each adding one to `ticks` when resumed.
Callbacks makeCountingCallbacks(int count, long& ticks);

// One frame: Resume on every callback.
void resumeAll(const Callbacks& callbacks);

// One frame of the bare-coroutine floor: resume every handle.
void resumeAll(const std::vector<std::coroutine_handle<>>& handles);

}  // namespace bench_support
