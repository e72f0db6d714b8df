#pragma once
// BEBillboard3D: keeps a sprite facing the camera (the main camera, taken at start). With
// UsePosition it looks along the line from the camera to the object; otherwise it takes the
// camera's rotation. Main thread, once per frame.
#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class BEBillboard3D : public engine::Component {
  public:
    bool UsePosition = false;
    engine::Ref<engine::Camera> camera;

    void Start() override;
    void Update() override;
};
