/*
 * Turns the object to the camera found at start, once per frame; with no camera its rotation stays
 * as it is.
 */
#include "base/scenery/be_billboard_3d.h"

#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

void BEBillboard3D::Start() {
    camera = engine::Camera::main();
}

void BEBillboard3D::Update() {
    if (!camera)
        return;
    const engine::Transform* eye = camera->transform();
    if (UsePosition) {
        const glm::vec3 along = transform()->position() - eye->position();
        // Standing on the camera there is no direction to look along.
        if (engine::Vector3::Magnitude(along) > 0.0f)
            transform()->setRotation(engine::Quaternion::LookRotation(along));
    } else {
        // The camera's own rotation keeps the sprite parallel to the screen plane wherever it
        // stands.
        transform()->setRotation(eye->rotation());
    }
}
