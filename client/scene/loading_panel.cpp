#include "client/scene/loading_panel.h"

#include "engine/core/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void LoadingPanel::Awake() {
    if (engine::Image* fill = img_loadingFill.get())
        fill->setFillAmount(0.0f);
    if (engine::RectTransform* rect = engine::GetRectTransform(this)) {
        rect->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect->setOffsetMin({0.0f, 0.0f});
        rect->setOffsetMax({0.0f, 0.0f});
    }
    transform()->setLocalScale({1.0f, 1.0f, 1.0f});
}

engine::Routine LoadingPanel::AsynchronousLoad(std::string scene) {
    co_await engine::wait::seconds(kDelaySeconds);
    // An unknown name throws here; the engine logs it and ends the routine.
    auto op = engine::SceneManager::LoadSceneAsync(scene);
    op->allowSceneActivation = false;
    // The engine's background load reaches 90 % on its own, so this check passes at once and
    // the frame is not given up. Should a load ever report less, the wait goes on frame by
    // frame rather than holding the main thread for good.
    while (!op->isDone() && op->progress() < 0.9f)
        co_await engine::wait::frame();
    if (!op->isDone())
        op->allowSceneActivation = true;
}
