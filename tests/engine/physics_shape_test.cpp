// Exact tests between world shapes: overlap, sweeps and rays.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/physics/shape.h"

namespace {

using engine::Shape;

// Checks the geometry functions on bare shapes, with no engine or scene objects. Box rotations
// come from one helper that turns about the y axis by an angle in degrees. Overlap, sweep and ray
// tests each walk a table of named cases, and the name is printed when a case fails. Overlaps and
// sweeps are also asked with the two shapes exchanged, so both argument orders must agree. A last
// test covers a turned box's bounds and closest point, and the distance to a sphere.
glm::mat3 turnedY(float degrees) {
    return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

// The second argument is half extents, so this box spans -1 to 1 on each axis and is 2 wide.
const Shape unitBox = Shape::box(glm::vec3(0), glm::vec3(1));

struct OverlapCase {
    const char* what;
    Shape a, b;
    bool overlap;
};

TEST(PhysicsShape, StaticOverlapTable) {
    const Shape turnedBox = Shape::box(glm::vec3(0), glm::vec3(1), turnedY(45));
    // Touching counts as overlap: radii 1 and 0.5 meet at 1.5 but not at 1.51. The box corner is
    // 0.707 from (1.5, 1.5), between the radii 0.6 and 0.75. Turned 45 degrees, a box reaches
    // 1.414 along x, so it meets the unit box at 2.3 but not at 2.5, the limit being 2.414. Any
    // NaN must give no overlap.
    const OverlapCase cases[] = {
        {"spheres touching", Shape::sphere({0, 0, 0}, 1), Shape::sphere({1.5f, 0, 0}, 0.5f), true},
        {"spheres apart", Shape::sphere({0, 0, 0}, 1), Shape::sphere({1.51f, 0, 0}, 0.5f), false},
        // The corner of a box is round for a sphere: inside the grown square, outside the corner.
        {"sphere off a corner", Shape::sphere({1.5f, 1.5f, 0}, 0.6f), unitBox, false},
        {"sphere on a corner", Shape::sphere({1.5f, 1.5f, 0}, 0.75f), unitBox, true},
        {"sphere on a face", Shape::sphere({1.2f, 0, 0}, 0.2f), unitBox, true},
        {"sphere inside a box", Shape::sphere({0.2f, 0, 0}, 0.1f), unitBox, true},
        {"sphere at a turned box's edge", Shape::sphere({1.6f, 0, 0}, 0.25f), turnedBox, true},
        {"sphere past a turned box", Shape::sphere({1.7f, 0, 0}, 0.25f), turnedBox, false},
        {"boxes face to face", unitBox, Shape::box({2, 0, 0}, glm::vec3(1)), true},
        {"boxes apart", unitBox, Shape::box({2.01f, 0, 0}, glm::vec3(1)), false},
        {"box and turned box meeting", unitBox, Shape::box({2.3f, 0, 0}, glm::vec3(1), turnedY(45)),
         true},
        {"box and turned box apart", unitBox, Shape::box({2.5f, 0, 0}, glm::vec3(1), turnedY(45)),
         false},
        // Two turned boxes whose bounds overlap but whose faces are apart.
        {"turned boxes, bounds overlap only", Shape::box({0, 0, 0}, glm::vec3(1), turnedY(45)),
         Shape::box({2.0f, 0, 2.0f}, glm::vec3(1), turnedY(45)), false},
        {"sphere holding NaN", Shape::sphere({NAN, 0, 0}, 1), unitBox, false},
        {"box holding NaN", Shape::box({NAN, 0, 0}, glm::vec3(1)), unitBox, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::shapesOverlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(engine::shapesOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

// The motion is the whole displacement of the first shape while the second stands still.
// Exchanging the shapes therefore needs the motion negated to keep the same relative path.
struct SweepCase {
    const char* what;
    Shape a;
    glm::vec3 motion;
    Shape b;
    bool meet;
};

TEST(PhysicsShape, SweptTable) {
    const Shape target = Shape::sphere({0, 0, 0}, 0.3f);
    const Shape wall = Shape::box({0, 0, 0}, {0.05f, 1, 1});
    // In the first case the radii add up to 0.31. The centres start 0.47 apart and end 0.32 apart,
    // yet pass at 0.25, so testing only the two ends would miss the hit. At an offset of 0.35 the
    // path stays clear. With zero motion the sweep has to give the plain overlap answer, touching
    // included: 0.4 equals 0.3 plus 0.1.
    const SweepCase cases[] = {
        // 0.6 a step, passing 0.25 off the centre: neither end touches, the path does.
        {"small sphere through a target",
         Shape::sphere({-0.4f, 0, 0.25f}, 0.01f),
         {0.6f, 0, 0},
         target,
         true},
        {"small sphere beside a target",
         Shape::sphere({-0.4f, 0, 0.35f}, 0.01f),
         {0.6f, 0, 0},
         target,
         false},
        {"stopping short", Shape::sphere({-1.0f, 0, 0}, 0.1f), {0.55f, 0, 0}, target, false},
        {"box through a thin wall", Shape::box({-1, 0, 0}, glm::vec3(0.1f)), {2, 0, 0}, wall, true},
        {"box short of a wall", Shape::box({-1, 0, 0}, glm::vec3(0.1f)), {0.8f, 0, 0}, wall, false},
        {"box along a wall", Shape::box({-1, 0, 1.5f}, glm::vec3(0.1f)), {2, 0, 0}, wall, false},
        {"sphere through a thin wall", Shape::sphere({-1, 0, 0}, 0.05f), {2, 0, 0}, wall, true},
        // Passing a corner diagonally: 0.354 from it at the closest.
        {"sphere grazing past a corner",
         Shape::sphere({2.5f, 0, 0}, 0.3f),
         {-2.5f, 0, 2.5f},
         unitBox,
         false},
        {"sphere clipping a corner",
         Shape::sphere({2.5f, 0, 0}, 0.4f),
         {-2.5f, 0, 2.5f},
         unitBox,
         true},
        {"wall moving over a sphere", wall, {-2, 0, 0}, Shape::sphere({-1, 0, 0}, 0.05f), true},
        {"no motion, apart", Shape::sphere({1, 0, 0}, 0.1f), {0, 0, 0}, target, false},
        {"no motion, touching", Shape::sphere({0.4f, 0, 0}, 0.1f), {0, 0, 0}, target, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::shapesMeetSwept(c.a, c.motion, c.b), c.meet) << c.what;
        // The same motion seen from the other shape.
        EXPECT_EQ(engine::shapesMeetSwept(c.b, -c.motion, c.a), c.meet) << c.what << " (other)";
    }
}

// The distance and normal are compared only when a hit is expected; rows for misses fill them with
// zeros.
struct RayCase {
    const char* what;
    Shape shape;
    glm::vec3 origin, direction;
    float maxDistance;
    bool hit;
    float distance;
    glm::vec3 normal;
};

TEST(PhysicsShape, RayTable) {
    const float inf = std::numeric_limits<float>::infinity();
    const Shape sphere = Shape::sphere({0, 0, 0}, 1);
    const Shape turned = Shape::box({0, 0, 0}, glm::vec3(1), turnedY(45));
    // A ray that starts inside a shape reports no hit, not the far wall it leaves through. The
    // reach is measured to the surface: the sphere's is 4 away, so a limit of 3.9 misses.
    // Directions are unit length, so distances along the ray are world distances.
    const RayCase cases[] = {
        {"sphere ahead", sphere, {-5, 0, 0}, {1, 0, 0}, inf, true, 4, {-1, 0, 0}},
        {"sphere beyond reach", sphere, {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
        {"sphere behind", sphere, {5, 0, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"from inside a sphere", sphere, {0.2f, 0, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"sphere passed by", sphere, {-5, 1.01f, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"box top from above", unitBox, {0.3f, 5, 0.2f}, {0, -1, 0}, inf, true, 4, {0, 1, 0}},
        {"box side", unitBox, {0, 0, 6}, {0, 0, -1}, inf, true, 5, {0, 0, 1}},
        {"from inside a box", unitBox, {0, 0.5f, 0}, {0, -1, 0}, inf, false, 0, {}},
        {"box beside the ray", unitBox, {2, 5, 0}, {0, -1, 0}, inf, false, 0, {}},
        {"turned box's edge",
         turned,
         {-5, 0, 0},
         {1, 0, 0},
         inf,
         true,
         5 - std::sqrt(2.0f),
         glm::normalize(glm::vec3(-1, 0, -1))},
    };
    for (const auto& c : cases) {
        engine::ShapeHit hit;
        const bool got = engine::raycastShape(c.shape, c.origin, c.direction, c.maxDistance, hit);
        // A wrong answer ends the whole test here, because the checks below would otherwise read a
        // hit that does not match the row.
        ASSERT_EQ(got, c.hit) << c.what;
        if (!got)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        // Ties the reported point to the distance: it must lie on the ray at the expected length.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + c.direction * c.distance)), 0, 1e-4f)
            << c.what;
        // Building a std::string makes this compare text instead of pointers. The ray meets the
        // edge where two faces join, so neither normal is the only right one.
        if (c.what != std::string("turned box's edge")) {  // an edge: either face will do
            EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f) << c.what;
        }
    }
}

TEST(PhysicsShape, BoundsAndClosestPointOfATurnedBox) {
    const Shape turned = Shape::box({1, 2, 3}, {1, 0.5f, 1}, turnedY(45));
    const engine::Bounds b = turned.bounds();
    // Half extents of 1 on x and z, turned 45 degrees, each add 0.707 to the x reach, giving
    // 1.414. The y extent is untouched by a turn about y.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.z, std::sqrt(2.0f), 1e-5f);
    // The nearest point to something far out along x is the box's corner on that side.
    const glm::vec3 p = turned.closestPoint({10, 2, 3});
    EXPECT_NEAR(p.x, 1 + std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
    // A point inside the box is its own closest point and must come back exactly, not moved to a
    // face.
    EXPECT_EQ(turned.closestPoint({1.1f, 2.1f, 3}), glm::vec3(1.1f, 2.1f, 3));
    // Distance runs to the surface, not the centre: 5 minus the radius 2 gives 3.
    EXPECT_NEAR(Shape::sphere({0, 0, 0}, 2).distanceTo({5, 0, 0}), 3, 1e-6f);
}

}  // namespace
