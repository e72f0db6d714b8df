#include "base/town/town_touch_camera.h"

#include <glm/vec3.hpp>

#include "base/camera/be_camera_rts.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {
// Where the camera sits relative to the root: the whole 40 x 40 grid in view.
constexpr glm::vec3 kCameraOffset{0.0f, 30.0f, -30.0f};
}  // namespace

BECameraRTS* CreateTownCameraRig() {
    engine::GameObject* root = engine::GameObject::Create("CameraRoot");
    engine::GameObject* eye = engine::GameObject::Create("Main Camera", root->transform());
    eye->setTag("MainCamera");
    eye->transform()->setLocalPosition(kCameraOffset);
    eye->transform()->LookAt(root->transform()->position());
    eye->AddComponent<engine::Camera>();
    return root->AddComponent<BECameraRTS>();
}
