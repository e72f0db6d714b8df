/*
 * Answers camera queries by copying the component's settings, its transform and the current screen
 * size into a plain CameraProjection, which does the maths. The copy is rebuilt for each
 * conversion, so a moved camera or resized screen shows up at once and there is no cached state to
 * invalidate. The two static lookups likewise search again whenever they are called.
 */
#include "engine/camera/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"

namespace engine {

Camera* Camera::main() {
    // The order of the tag search decides the winner when several cameras qualify; depth plays no
    // part here.
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera")) {
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled())
                return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Object::FindObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order the search returned them in.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::pixelWidth() const {
    return static_cast<float>(Screen::width());
}
float Camera::pixelHeight() const {
    return static_cast<float>(Screen::height());
}
float Camera::aspect() const {
    return pixelWidth() / pixelHeight();
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    p.position = transform()->position();
    p.rotation = transform()->rotation();
    p.orthographic = orthographic;
    p.orthographicSize = orthographicSize;
    p.fieldOfView = fieldOfView;
    p.nearClipPlane = nearClipPlane;
    p.farClipPlane = farClipPlane;
    p.pixelWidth = pixelWidth();
    p.pixelHeight = pixelHeight();
    return p;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& w) const {
    return projection().WorldToScreenPoint(w);
}
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    return projection().ScreenToWorldPoint(s);
}
Ray Camera::ScreenPointToRay(const glm::vec3& s) const {
    return projection().ScreenPointToRay(s);
}
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& w) const {
    return projection().WorldToViewportPoint(w);
}
Ray Camera::ViewportPointToRay(const glm::vec3& v) const {
    return projection().ViewportPointToRay(v);
}

}  // namespace engine
