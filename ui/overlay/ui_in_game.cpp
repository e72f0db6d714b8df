#include "ui/overlay/ui_in_game.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/services/be_object_pool.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"

void UIInGame::Awake() {
    if (instance && instance.get() != this)
        return;
    instance = this;
    v_WorldPos = glm::vec3(0.0f);
    v_ScreenPos = glm::vec3(0.0f);
    v_y = glm::vec3(0.0f, 1.0f, 0.0f);
    takeCamera();
}

void UIInGame::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIInGame::takeCamera() {
    main_camera = engine::Camera::main();
    camera_transform = main_camera ? main_camera->transform() : nullptr;
}

engine::GameObject* UIInGame::AddInGameUI(const std::shared_ptr<engine::Template>& prefab,
                                          engine::Transform* trObject, const glm::vec3& vOffset) {
    if (!prefab || !trObject)
        return nullptr;
    InGameUI entry;
    entry.trObject = trObject;
    entry.vOffset = vOffset;
    engine::GameObject* ui =
        BEObjectPool::Spawn(prefab, InGameUIRoot.get(), glm::vec3(1000.0f, 1000.0f, 1000.0f),
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!ui)
        return nullptr;
    entry.trUI = ui->transform();
    entry.depth = 0.0f;
    InGameUIs.push_back(entry);
    ui->transform()->setLocalScale(glm::vec3(1.0f));
    return ui;
}

void UIInGame::RemoveInGameUI(engine::Transform* trUI) {
    if (!trUI)
        return;
    const auto it = std::find_if(InGameUIs.begin(), InGameUIs.end(),
                                 [&](const InGameUI& e) { return e.trUI.get() == trUI; });
    if (it == InGameUIs.end())
        return;
    engine::GameObject* ui = trUI->gameObject();
    InGameUIs.erase(it);
    BEObjectPool::Unspawn(ui);
}

void UIInGame::SortInGameUI() {
    if (!main_camera || !camera_transform)
        takeCamera();
    engine::Camera* camera = main_camera.get();
    engine::Transform* cameraTr = camera_transform.get();

    // Overlays of objects that are gone go back to the pool; an overlay destroyed by someone
    // else is only forgotten.
    std::vector<InGameUI> live;
    live.reserve(InGameUIs.size());
    for (const InGameUI& entry : InGameUIs) {
        engine::Transform* ui = entry.trUI.get();
        if (!ui)
            continue;
        if (!entry.trObject) {
            BEObjectPool::Unspawn(ui->gameObject());
            continue;
        }
        live.push_back(entry);
    }
    InGameUIs.swap(live);
    if (!camera || !cameraTr)
        return;

    for (InGameUI& entry : InGameUIs) {
        v_WorldPos = entry.trObject->position() + entry.vOffset;
        v_ScreenPos = camera->WorldToScreenPoint(v_WorldPos);
        v_ScreenPos.z = 0.0f;
        entry.trUI->setPosition(v_ScreenPos);
        entry.depth = -glm::distance(v_WorldPos, cameraTr->position());
    }
    std::stable_sort(InGameUIs.begin(), InGameUIs.end(),
                     [](const InGameUI& a, const InGameUI& b) { return a.depth < b.depth; });
    for (std::size_t i = 0; i < InGameUIs.size(); ++i)
        InGameUIs[i].trUI->SetSiblingIndex(static_cast<int>(i));
}

void UIInGame::LateUpdate() {
    SortInGameUI();
}
