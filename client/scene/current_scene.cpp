/*
 * Keeps the current scene controller in one mutex-guarded slot. Set stores the reference, the raw
 * address and the scene type together, so Type and IsSet can answer other threads without touching
 * the scene object.
 */
#include "client/scene/current_scene.h"

#include <mutex>

#include "client/scene/scene_base.h"

namespace {

struct Slot {
    std::mutex mutex;
    engine::Ref<SceneBase> scene;
    const SceneBase* raw = nullptr;  // identity only, never dereferenced
    SceneType type = SceneType::None;
};

Slot& slot() {
    // Built on first use, so the slot exists whichever caller comes first.
    static Slot s;
    return s;
}

}  // namespace

void CurrentScene::Set(SceneBase* scene) {
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    s.scene = scene;
    s.raw = scene;
    s.type = scene ? scene->sceneType : SceneType::None;
}

SceneBase* CurrentScene::Get() {
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.scene.get();
}

engine::Ref<SceneBase> CurrentScene::GetRef() {
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.scene;
}

SceneType CurrentScene::Type() {
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.raw ? s.type : SceneType::None;
}

bool CurrentScene::IsSet() {
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    return s.raw != nullptr;
}

void CurrentScene::Forget(const SceneBase* scene) {
    if (!scene)
        return;
    Slot& s = slot();
    std::lock_guard lock(s.mutex);
    // When a new scene registers before the old one is destroyed, the addresses differ and the new
    // registration survives the late Forget.
    if (s.raw == scene) {
        s.scene.reset();
        s.raw = nullptr;
        s.type = SceneType::None;
    }
}
