#pragma once
// The process-wide slot of the current scene controller (the grid's `BEGround::scene` reads
// and writes it).
//
// SceneBase::Init writes it on the main thread. A controller stays current until the next
// controller's Init; when the current controller is destroyed the slot reads empty (its kind
// reads None) instead of pointing at a dead object.
//
// Threads: Set, Get and GetRef belong to the main thread (they hand out the engine object).
// Type and IsSet may be called from any thread (the network library's receive thread asks
// whether a scene is registered and of which kind); they read a locked copy.
#include "client/scene/scene_type.h"
#include "engine/core/ref.h"

class SceneBase;

class CurrentScene {
  public:
    // Makes scene the current one (nullptr clears the slot). Main thread.
    static void Set(SceneBase* scene);
    // The current controller, nullptr when none or destroyed. Main thread.
    static SceneBase* Get();
    static engine::Ref<SceneBase> GetRef();
    // The kind of the current controller; None when there is none. Any thread.
    static SceneType Type();
    // Whether a live controller is registered. Any thread.
    static bool IsSet();
    // Clears the slot when scene is the current one (its destruction). Main thread.
    static void Forget(const SceneBase* scene);
};
