/*
 * Checks that world points, screen points and rays agree, first on the plain projection struct and
 * then on the camera component. A tilted rig runs the round trip for both projection kinds: a
 * point is projected to the screen, turned into a ray and matched against the original. An
 * axis-aligned camera then gives values that can be worked out by hand. The component test takes
 * its view from the transform hierarchy and the screen size, and also covers how the main camera
 * is found.
 */
#include <gtest/gtest.h>

#include "engine/camera/projection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

using namespace engine;

namespace {

// Both projections share this pose, raised, pitched 50 degrees and turned 30, so that a swapped
// axis or sign shows up in the round trip. The orthographic size and the field of view are both
// set, and the flag selects the projection.
CameraProjection rig(bool ortho) {
    CameraProjection p;
    p.orthographic = ortho;
    p.orthographicSize = 10.0f;
    p.fieldOfView = 40.0f;
    p.position = {3, 20, -15};
    p.rotation = Quaternion::Euler(50, 30, 0);
    p.pixelWidth = 1920;
    p.pixelHeight = 1080;
    return p;
}

}  // namespace

// The parameter is the orthographic flag handed to rig.
class CameraRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(CameraRoundTrip, WorldToScreenToRayHitsTheSamePoint) {
    CameraProjection cam = rig(GetParam());
    // Three points lie on the ground plane; the last, at height 3, skips the ground check and is
    // tested against the ray and the inverse only.
    const glm::vec3 points[] = {{0, 0, 0}, {5, 0, 4}, {-7, 0, 12}, {2, 3, 1}};
    Plane ground(Vector3::up, 0.0f);
    for (const auto& world : points) {
        glm::vec3 screen = cam.WorldToScreenPoint(world);
        // z is the depth in front of the camera. It must be positive here, and ScreenToWorldPoint
        // needs it to recover the point.
        EXPECT_GT(screen.z, 0.0f);
        Ray ray = cam.ScreenPointToRay(screen);
        // The point lies on the ray: its distance to the ray is ~0.
        glm::vec3 toPoint = world - ray.origin;
        // Projecting onto the direction gives the distance along the ray to its closest point,
        // which holds only if direction has unit length. GetPoint(along) must then land on the
        // world point itself.
        float along = Vector3::Dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(Vector3::Distance(ray.GetPoint(along), world), 1e-3f) << world.x;
        if (world.y == 0.0f) {
            float enter = 0;
            ASSERT_TRUE(ground.Raycast(ray, enter));
            EXPECT_LT(Vector3::Distance(ray.GetPoint(enter), world), 1e-3f);
        }
        // ScreenToWorldPoint inverts WorldToScreenPoint.
        EXPECT_LT(Vector3::Distance(cam.ScreenToWorldPoint(screen), world), 1e-3f);
    }
}

// Runs the suite once per flag value; the lambda turns the flag into a readable test name, which
// gtest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(BothProjections, CameraRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "Orthographic" : "Perspective";
                         });

TEST(CameraProjectionTest, CentreAndEdgesOfTheView) {
    CameraProjection cam;
    cam.position = {0, 0, 0};
    cam.pixelWidth = 800;
    cam.pixelHeight = 600;
    // A point straight ahead lands at the screen centre at its distance.
    glm::vec3 c = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(c.x, 400, 1e-3);
    EXPECT_NEAR(c.y, 300, 1e-3);
    EXPECT_NEAR(c.z, 10, 1e-4);
    // Orthographic: the top edge is orthographicSize above the axis, whatever the depth.
    cam.orthographic = true;
    cam.orthographicSize = 5;
    // Half the height is 300 pixels for 5 units, so y = 5 maps to 300 + 300 = 600. Screen y
    // therefore grows upwards.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 5, 3}).y, 600, 1e-3);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 5, 90}).y, 600, 1e-3);
    // Every orthographic ray is parallel to the camera's forward.
    Ray r = cam.ScreenPointToRay({0, 0, 0});
    EXPECT_NEAR(r.direction.z, 1.0f, 1e-5);
    // Pixel x = 0 is the left edge. Half the width is the size times the aspect ratio, 5 * 800 /
    // 600 = 6.67, to the left of the axis.
    EXPECT_NEAR(r.origin.x, -5.0f * 800 / 600, 1e-3);
    // A point on the camera plane never produces a NaN.
    cam.orthographic = false;
    // The depth here is 0, which would make a plain perspective divide a division by zero. The
    // check rejects infinities as well as NaN.
    glm::vec3 s = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/render/screen.h"

TEST(CameraComponent, MainCameraFollowsTagAndActivityAndUsesItsTransform) {
    Engine engine;
    Screen::setSize(1280, 720);
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* root = GameObject::Create("CameraRoot");
    root->transform()->setPosition({10, 0, 0});
    GameObject* camGo = GameObject::Create("Main Camera", root->transform());
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 10;
    // With the root at x = 10 the camera sits at (10, 20, -20). Pitched down 45 degrees, its
    // centre ray drops 20 while going 20 forward, so it meets the ground at (10, 0, 0).
    camGo->transform()->setLocalPosition({0, 20, -20});
    camGo->transform()->setLocalRotation(Quaternion::Euler(45, 0, 0));
    ASSERT_EQ(Camera::main(), cam);
    // The root's pan moves the view: the ground point at the centre follows it.
    Plane ground(Vector3::up, 0.0f);
    float enter = 0;
    // Half of 1280 x 720, the centre of the screen size set above.
    Ray centre = cam->ScreenPointToRay(glm::vec2(640, 360));
    ASSERT_TRUE(ground.Raycast(centre, enter));
    glm::vec3 hit = centre.GetPoint(enter);
    EXPECT_NEAR(hit.x, 10.0f, 1e-3);
    EXPECT_NEAR(hit.z, 0.0f, 1e-3);
    glm::vec3 s = cam->WorldToScreenPoint(hit);
    EXPECT_NEAR(s.x, 640, 1e-2);
    EXPECT_NEAR(s.y, 360, 1e-2);
    // Deactivating the parent is enough to hide the camera from main(), though the camera's own
    // object is untouched. Further down, disabling just the component has the same effect.
    root->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    root->SetActive(true);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
