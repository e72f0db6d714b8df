/*
 * Builds the town's camera rig and runs its opening move. The rig's root carries the tilt and the
 * camera hangs below it, so the zoom is a shift along the camera's own line of sight. The two
 * functions share the zoom constants, so the move ends at the zoom the rig was created with.
 */
#include "base/town/town_camera.h"

#include "base/camera/be_camera_rts.h"
#include "client/services/be_tween.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

BECameraRTS* CreateTownCamera() {
    engine::GameObject* root = engine::GameObject::Create("CameraRoot");
    root->transform()->setLocalEulerAngles(glm::vec3(45.0f, 0.0f, 0.0f));
    engine::GameObject* eye = engine::GameObject::Create("Main Camera", root->transform());
    eye->setTag("MainCamera");
    eye->transform()->setLocalPosition(glm::vec3(0.0f, 0.0f, -kTownOpeningZoom));
    eye->AddComponent<engine::Camera>();
    auto* rig = root->AddComponent<BECameraRTS>();
    rig->zoomMin = 15.0f;
    rig->zoomMax = kTownArrivalZoom;
    rig->SetCameraZoom(kTownOpeningZoom);
    return rig;
}

bool StartTownOpeningMove(BECameraRTS& rig) {
    engine::Transform* camera = rig.trCamera.get();
    if (!camera)
        return false;
    BETween* move = BETween::position(camera->gameObject(), kTownOpeningSeconds,
                                      glm::vec3(0.0f, 0.0f, -kTownOpeningZoom));
    move->method = BETweenMethod::easeOut;
    // The tween moves only the camera object, so the rig is told its new zoom at the end. The
    // callback checks its reference because the rig may be gone by then.
    engine::Ref<BECameraRTS> held(&rig);
    move->onFinish = [held] {
        if (BECameraRTS* r = held.get())
            r->SetCameraZoom(kTownOpeningZoom);
    };
    return true;
}
