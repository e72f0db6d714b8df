// Scene registry and switching.
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/engine_world.h"
#include "engine/log.h"

namespace engine {

void SceneManager::Register(std::string name, Builder builder) {
    Engine::current().world_->builders[std::move(name)] = std::move(builder);
}

bool SceneManager::Exists(std::string_view name) {
    return Engine::current().world_->builders.count(std::string(name)) > 0;
}

static void requireScene(EngineWorld& w, std::string_view name) {
    if (w.builders.count(std::string(name)))
        return;
    const std::string message =
        "Scene '" + std::string(name) + "' cannot be loaded: no scene of that name is registered";
    Log::error(message);
    throw SceneError(message);
}

void SceneManager::LoadScene(std::string_view name) {
    LoadSceneAsync(name);  // an ordinary load is an asynchronous one nobody holds back
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    // The caller and the queue share one operation, so allowSceneActivation set after this returns
    // is still seen by whoever works through w.switches.
    auto& w = *Engine::current().world_;
    // Checked before anything is queued, so a request that throws leaves the pending switches as
    // they were.
    requireScene(w, name);
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = std::string(name);
    w.switches.push_back(op);
    return op;
}

Scene SceneManager::GetActiveScene() {
    return {activeSceneName()};
}

const std::string& SceneManager::activeSceneName() {
    return Engine::current().world_->activeScene;
}

void Engine::switchScene(const std::string& name) {
    // A name that is no longer registered returns before anything is destroyed, so the current
    // scene stays whole and active.
    auto it = world_->builders.find(name);
    if (it == world_->builders.end())
        return;  // checked when requested; unregistered since
    // Walks a copy of the roots, so destroying objects cannot invalidate the loop if it changes
    // world_->roots.
    for (GameObject* root : std::vector<GameObject*>(world_->roots))
        if (!root->kept_)
            destroyNow(*root);
    processDestruction();
    world_->activeScene = name;
    // The copy also keeps the running function alive if the builder registers its own name again,
    // which overwrites the stored one.
    auto builder = it->second;  // the builder may register scenes
    beginBuild();
    // A std::exception from the builder stops here, so endBuild still pairs with beginBuild and
    // the new name stays active.
    try {
        builder();
    } catch (const std::exception& e) {
        Log::error("Building scene " + name + " failed: " + e.what());
    }
    endBuild();
    Log::info("Scene loaded: " + name);
}

}  // namespace engine
