/*
 * Converts points between world, viewport and screen space by way of the camera's local space,
 * where z is the distance in front of it. Both directions pass through coordinates that run from
 * -1 to 1 across the view, with 0 at its centre. Viewport values are those rescaled to 0 to 1, and
 * screen values are viewport values times the pixel size.
 */
#include "engine/camera/projection.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

namespace {

// Keeps divisions finite for points on the camera's plane.
float safeDepth(float z) {
    // The sign is kept, so a point just behind the plane stays on that side; zero counts as in
    // front.
    if (std::fabs(z) < 1e-6f)
        return z < 0.0f ? -1e-6f : 1e-6f;
    return z;
}

}  // namespace

float CameraProjection::aspect() const {
    // A size of zero or less is taken as 1, which keeps the ratio finite and positive.
    float h = pixelHeight > 0.0f ? pixelHeight : 1.0f;
    float w = pixelWidth > 0.0f ? pixelWidth : 1.0f;
    return w / h;
}

glm::vec3 CameraProjection::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 local = Quaternion::Inverse(rotation) * (world - position);
    float nx;
    float ny;
    if (orthographic) {
        float size = orthographicSize != 0.0f ? orthographicSize : 1e-6f;
        ny = local.y / size;
        nx = local.x / (size * aspect());
    } else {
        // With a field of view of 60 degrees tanHalf is about 0.577, so at z = 10 the view reaches
        // 5.77 up: a local y of 5.77 gives ny = 1, the top edge.
        float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        float z = safeDepth(local.z);
        ny = local.y / (z * tanHalf);
        nx = local.x / (z * tanHalf * aspect());
    }
    // The depth is returned unclamped, so a negative z tells the caller that the point is behind
    // the camera.
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z};
}

glm::vec3 CameraProjection::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

glm::vec3 CameraProjection::ScreenToWorldPoint(const glm::vec3& screen) const {
    float nx = screen.x / pixelWidth * 2.0f - 1.0f;
    float ny = screen.y / pixelHeight * 2.0f - 1.0f;
    glm::vec3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, screen.z};
    } else {
        float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        // Multiplying by the depth undoes the perspective divide. At a screen z of 0 every pixel
        // therefore gives the camera's own position.
        local = {nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
    }
    return position + rotation * local;
}

Ray CameraProjection::ViewportPointToRay(const glm::vec3& viewport) const {
    float nx = viewport.x * 2.0f - 1.0f;
    float ny = viewport.y * 2.0f - 1.0f;
    if (orthographic) {
        // Orthographic rays are parallel: the viewport point shifts the origin, not the direction.
        glm::vec3 local{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return Ray(position + rotation * local, rotation * Vector3::forward);
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    glm::vec3 dirLocal{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    // dirLocal has a z of exactly 1, so scaling it by nearClipPlane puts the origin on the near
    // plane.
    return Ray(position + rotation * (dirLocal * nearClipPlane), rotation * dirLocal);
}

Ray CameraProjection::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay({screen.x / pixelWidth, screen.y / pixelHeight, 0.0f});
}

}  // namespace engine
