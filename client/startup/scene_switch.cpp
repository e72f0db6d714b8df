/*
 * Puts up a panel and hands the scene load to a coroutine running on it, so the caller gets
 * control back while the load is still ahead.
 */
#include "client/startup/scene_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace {

class StartupLoadingPanel : public engine::Component {
  public:
    // The name is taken by value because the coroutine can outlive the caller's string, and a
    // reference could dangle after the first wait.
    engine::Routine AsynchronousLoad(std::string scene) {
        co_await engine::wait::seconds(0.1);
        std::shared_ptr<engine::AsyncOperation> op;
        try {
            op = engine::SceneManager::LoadSceneAsync(scene);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("scene load failed: ") + e.what());
            co_return;
        }
        // Held back so that the new scene does not take over by itself before the check below.
        op->allowSceneActivation = false;
        while (op->progress() < 0.9F && !op->isDone()) {
        }
        if (!op->isDone())
            op->allowSceneActivation = true;
    }
};

}  // namespace

void LoadSceneBehindPanel(engine::GameObject* parent, const std::string& scene) {
    engine::GameObject* panel = engine::GameObject::CreateWith<engine::RectTransform>(
        "LoadingPanel", parent ? parent->transform() : nullptr);
    auto* loader = panel->AddComponent<StartupLoadingPanel>();
    engine::Log::info("loading panel shown, loading " + scene);
    loader->StartCoroutine(loader->AsynchronousLoad(scene));
}
