#pragma once
// Camera: an orthographic or perspective view from its object's transform (looking along the
// local +Z), sized to the screen (Screen::width() x height()). Camera::main() is the first
// enabled camera on an active object tagged "MainCamera".
#include <vector>

#include "engine/camera/projection.h"
#include "engine/core/component.h"

namespace engine {

class Camera : public Component {
  public:
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    int cullingMask = -1;

    static Camera* main();
    // Enabled cameras on active objects, by depth then hierarchy order.
    static std::vector<Camera*> allCameras();

    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;
    // The projection as plain values (position and rotation from the transform).
    CameraProjection projection() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const {
        return ScreenPointToRay(glm::vec3(screen, 0.0f));
    }
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
};

}  // namespace engine
