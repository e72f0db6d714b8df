/*
 * Resolves slash-separated object paths, tints materials down a hierarchy and builds confined file
 * paths. The helpers are static and need no live component. Awake only publishes the component
 * through the shared instance handle, which none of the helpers reads.
 */
#include "client/services/be_util.h"

#include "engine/core/game_object.h"
#include "engine/files/confined_path.h"
#include "engine/platform/application.h"
#include "engine/platform/platform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

using engine::GameObject;

engine::Ref<BEUtil> BEUtil::instance;

void BEUtil::Awake() {
    instance = this;
}

GameObject* BEUtil::GetObject(std::string_view path) {
    GameObject* obj = nullptr;
    bool first = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        // The last part has no slash after it, so it ends at the path's length; start then becomes
        // size + 1, which ends the loop.
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        // The flag changes only after a non-empty part, so "/A//B" still looks up A by name and
        // then B under A.
        if (first) {
            obj = GameObject::Find(part);
            first = false;
        } else {
            engine::Transform* child = obj->transform()->Find(part);
            obj = child ? child->gameObject() : nullptr;
        }
        if (!obj)
            return nullptr;
    }
    return obj;
}

void BEUtil::SetObjectColor(GameObject* go, std::string_view propertyName,
                            const engine::Color& color) {
    if (!go)
        return;
    if (auto* r = go->GetComponent<engine::Renderer>()) {
        for (const auto& mat : r->sharedMaterials())
            if (mat)
                mat->SetColor(propertyName, color);
        // A renderer ends the descent on its branch, so objects beneath it are not tinted.
        return;
    }
    for (engine::Transform* child : go->transform()->children())
        SetObjectColor(child->gameObject(), propertyName, color);
}

std::string BEUtil::pathForDocumentsFile(const std::string& filename) {
    const std::string& folder =
        engine::platform::Platform::current().application().persistentDataPath();
    auto path = engine::files::ConfinedPath(folder, filename);
    return path ? path->string() : std::string();
}
