#pragma once
// The projection of a camera, kept apart from the component so it can be used (and tested)
// on plain values. The camera looks along its local +Z with +Y up. Screen points are pixels
// from the bottom-left corner; a screen point's z is the distance in front of the camera
// along its forward axis.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/geometry.h"

namespace engine {

struct CameraProjection {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float pixelWidth = 1280.0f;
    float pixelHeight = 720.0f;

    float aspect() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at the screen point's x and y, screen.z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Ray from the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
};

}  // namespace engine
