/*
 * Finds the shadow planes by tag and name on every call and switches them, keeping no list and no
 * setting. Objects created later are therefore not touched until the next call. A worker's planes
 * are its direct children, while a building's lie one level deeper, under the first child of its
 * model.
 */
#include "ui/option/shadow_planes.h"

#include <string_view>

#include "base/building/building.h"
#include "engine/core/game_object.h"

namespace {

int applyToPlanes(engine::Transform* root, bool shown) {
    if (!root)
        return 0;
    int n = 0;
    for (int i = 0; i < root->childCount(); ++i)
        if (engine::Transform* child = root->GetChild(i))
            if (IsShadowPlaneName(child->gameObject()->name().c_str())) {
                child->gameObject()->SetActive(shown);
                // Counts planes found, including those already in the wanted state.
                ++n;
            }
    return n;
}

}  // namespace

bool IsShadowPlaneName(const char* name) {
    const std::string_view n(name);
    // A match anywhere in the name is enough, so "Shadow_plane (1)" counts too.
    for (const char* part : {"Plane_normalis_prefab", "Plane_normalis_fbx", "Shadow_plane"})
        if (n.find(part) != std::string_view::npos)
            return true;
    return false;
}

int SetShadowPlanesShown(bool shown) {
    int n = 0;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Building")) {
        auto* building = go->GetComponent<Building>();
        if (!building || !building->goCenter)
            continue;
        engine::Transform* model = building->goCenter->transform();
        if (model->childCount() > 0)
            n += applyToPlanes(model->GetChild(0), shown);
    }
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Worker"))
        n += applyToPlanes(go->transform(), shown);
    return n;
}
