/*
 * Pins down what the engine's vector, quaternion, plane, bounds, angle and colour helpers return
 * for ordinary input and for input with no natural answer, such as zero vectors, opposite
 * directions and parallel rays. The tests share no state and need no running engine. Exact
 * comparison is used where a fixed fallback or clamped value is expected, and a tolerance where
 * rounding enters. Quaternion results are mostly judged by the vectors they turn or by the angle
 * between rotations, because different numbers can describe one rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

using namespace engine;

namespace {

// The tolerance holds for each axis separately, not for the distance between the points. A NaN
// component fails too, as no comparison with NaN is true.
void expectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace

TEST(WorldMath, ZeroVectorsNeverGiveNaN) {
    const glm::vec3 z = Vector3::zero;
    EXPECT_EQ(Vector3::Normalize(z), z);
    // A length of 1e-9 counts as zero, so the result is exactly the zero vector and not a unit
    // vector along x.
    EXPECT_EQ(Vector3::Normalize(glm::vec3(1e-9f, 0, 0)), z);
    EXPECT_EQ(Vector3::Angle(z, Vector3::up), 0.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::up, z), 0.0f);
    EXPECT_EQ(Vector2::Angle(glm::vec2(0), glm::vec2(1, 0)), 0.0f);
    EXPECT_TRUE(finite(Vector3::RotateTowards(z, Vector3::up, 1.0f, 0.5f)));
    // A zero vector has no direction to turn from, so it takes the target's direction at once and
    // only the length is limited: 0 grows by 0.5 towards 1.
    expectVecNear(Vector3::RotateTowards(z, Vector3::up, 1.0f, 0.5f), {0, 0.5f, 0});
    EXPECT_EQ(Quaternion::LookRotation(z), Quaternion::identity);
    EXPECT_EQ(Quaternion::FromToRotation(z, Vector3::up), Quaternion::identity);
    EXPECT_EQ(Quaternion::AngleAxis(90.0f, z), Quaternion::identity);
    EXPECT_EQ(Vector3::Project(Vector3::one, z), z);
}

// The third case has lengths 2 and 5 but angle 0, so length must not affect the angle. In the
// fourth, the cosine is 1 / sqrt(2), which gives 45 degrees.
TEST(WorldMath, VectorAnglesAndMoves) {
    struct Case {
        glm::vec3 a, b;
        float degrees;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90.0f},
        {{1, 0, 0}, {-1, 0, 0}, 180.0f},
        {{2, 0, 0}, {5, 0, 0}, 0.0f},
        {{1, 1, 0}, {1, 0, 0}, 45.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-3f);

    // Never overshoots; lands exactly on the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 5.0f), glm::vec3(1, 0, 0));
    expectVecNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 2.5f), {2.5f, 0, 0});
    // Lerp is clamped.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, 3.0f), glm::vec3(2, 2, 2));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, -1.0f), glm::vec3(0, 0, 0));
    EXPECT_EQ(Mathf::Lerp(1.0f, 3.0f, 2.0f), 3.0f);
}

TEST(WorldMath, VectorRotateTowardsHandlesOppositeAndStepLimit) {
    // Opposite directions still turn (about some perpendicular), by exactly the step.
    glm::vec3 r = Vector3::RotateTowards({1, 0, 0}, {-1, 0, 0}, Mathf::PI / 2, 0.0f);
    ASSERT_TRUE(finite(r));
    // The step is given in radians and the angle read in degrees: PI / 2 is 90 of the 180 degrees.
    // The turning axis is left open, so only angle and length are checked.
    EXPECT_NEAR(Vector3::Angle(r, {1, 0, 0}), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Magnitude(r), 1.0f, 1e-4f);
    // Small step toward a 90-degree target, with length growing by at most the limit.
    glm::vec3 s = Vector3::RotateTowards({1, 0, 0}, {0, 0, 3}, Mathf::PI / 6, 0.5f);
    EXPECT_NEAR(Vector3::Angle(s, {1, 0, 0}), 30.0f, 1e-3f);
    // The length heads from 1 to 3 but may change by 0.5, which gives 1.5, while the direction
    // turns 30 of the 90 degrees.
    EXPECT_NEAR(Vector3::Magnitude(s), 1.5f, 1e-4f);
    // A large step arrives and stops at the target.
    expectVecNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 1}, 10.0f, 1.0f), {0, 0, 1});
}

// With yaw applied before pitch, forward would go to +X and stay there, since pitch turns about X.
// The expected -Y therefore fails for a swapped order.
TEST(WorldMath, EulerOrderIsZThenXThenY) {
    // Euler(x, y, z) == qY * qX * qZ: check on a vector that tells the orders apart.
    glm::quat q = Quaternion::Euler(90, 90, 0);
    // Pitch down 90 takes forward to -Y, then yaw leaves -Y alone.
    expectVecNear(q * Vector3::forward, {0, -1, 0});
    // Up: pitched to +Z, then yawed to +X.
    expectVecNear(q * Vector3::up, {1, 0, 0});
    glm::quat qz = Quaternion::Euler(0, 90, 90);
    // Roll first: right goes to up, yaw keeps it up.
    expectVecNear(qz * Vector3::right, {0, 1, 0});
    // Yaw alone turns forward to right.
    expectVecNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, {1, 0, 0});
}

TEST(WorldMath, EulerRoundTrip) {
    // A pitch of 270 looks along the vertical, where yaw and roll turn about the same line and
    // many angle triples give one rotation. The loop therefore compares the rebuilt rotations and
    // not the angles.
    const glm::vec3 angles[] = {{10, 20, 30},  {0, 0, 0},    {45, 270, 10},
                                {350, 5, 180}, {89, 123, 0}, {270, 40, 0}};
    for (const auto& a : angles) {
        glm::quat q = Quaternion::Euler(a);
        glm::vec3 back = Quaternion::ToEuler(q);
        glm::quat q2 = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(q, q2), 0.05f) << a.x << "," << a.y << "," << a.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper bound is strict: a tiny negative angle with 360 added can round to 360 as
            // a float, and that must come back below 360.
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expectVecNear(Quaternion::ToEuler(Quaternion::Euler(10, 20, 30)), {10, 20, 30}, 1e-2f);
}

// Opposite pairs have a zero cross product and so give no turning axis by themselves. They are
// tried along all three coordinate axes, so that a fallback axis parallel to the input would show
// up.
TEST(WorldMath, FromToRotationEdgeCases) {
    struct Case {
        glm::vec3 from, to;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
        {{0, 3, 0}, {0, -2, 0}}, {{1, 2, 3}, {1, 2, 3}},  {{1, 1, 0}, {0, 0, 5}},
    };
    for (const auto& c : cases) {
        glm::quat q = Quaternion::FromToRotation(c.from, c.to);
        ASSERT_TRUE(finite(q));
        // A rotation keeps length, so both ends are normalized first: (0, 3, 0) can be turned onto
        // the direction of (0, -2, 0) but not onto the vector itself.
        expectVecNear(q * Vector3::Normalize(c.from), Vector3::Normalize(c.to), 1e-4f);
    }
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::identity, Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0})),
        180.0f, 1e-2f);
}

TEST(WorldMath, LookRotationPointsForwardAndKeepsUp) {
    glm::quat q = Quaternion::LookRotation({1, 0, 0});
    expectVecNear(q * Vector3::forward, {1, 0, 0});
    expectVecNear(q * Vector3::up, {0, 1, 0});
    // Looking straight up (parallel to the up hint) still gives a valid rotation.
    glm::quat u = Quaternion::LookRotation({0, 5, 0});
    ASSERT_TRUE(finite(u));
    // Only forward is checked, because the up hint says nothing about roll when it lies along the
    // view direction.
    expectVecNear(u * Vector3::forward, {0, 1, 0});
    glm::quat d = Quaternion::LookRotation({0, -1, 0}, {0, -1, 0});
    expectVecNear(d * Vector3::forward, {0, -1, 0});
}

TEST(WorldMath, SlerpAndRotateTowardsAcross180Degrees) {
    glm::quat a = Quaternion::identity;
    glm::quat b = Quaternion::AngleAxis(180.0f, Vector3::up);
    glm::quat mid = Quaternion::Slerp(a, b, 0.5f);
    ASSERT_TRUE(finite(mid));
    // Identity and a half turn are equally far apart both ways round, so the midpoint is 90
    // degrees from the start whichever way is taken.
    EXPECT_NEAR(Quaternion::Angle(a, mid), 90.0f, 1e-2f);
    // Clamped t.
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 1e-2f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, -1.0f), a), 1e-2f);
    // RotateTowards steps by its limit and never passes the target.
    glm::quat step = Quaternion::RotateTowards(a, b, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(a, step), 30.0f, 1e-2f);
    EXPECT_LT(Quaternion::Angle(Quaternion::RotateTowards(a, b, 500.0f), b), 1e-3f);
    // The double cover: q and -q are the same rotation.
    glm::quat n = -Quaternion::AngleAxis(40.0f, Vector3::right);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(40.0f, Vector3::right), n), 0.0f, 1e-3f);
    // Blending has to take the short way round although n has its sign flipped. Going the long
    // way, the midpoint would be 160 degrees from identity instead of 20.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, n, 0.5f)), 20.0f, 1e-2f);
}

TEST(WorldMath, PlaneRayAndBounds) {
    Plane ground(Vector3::up, 0.0f);
    float enter = -1;
    Ray down({0, 10, 0}, {0, -2, 0});
    ASSERT_TRUE(ground.Raycast(down, enter));
    // The direction (0, -2, 0) is normalized by the ray, so enter is a distance: 10, not 5.
    EXPECT_NEAR(enter, 10.0f, 1e-5f);
    expectVecNear(down.GetPoint(enter), {0, 0, 0});
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
    // A miss still writes enter: negative when the plane lies behind the ray, exactly 0 when the
    // ray runs parallel to it.
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0.0f);
    Plane raised(Vector3::up, glm::vec3(0, 2, 0));
    EXPECT_NEAR(raised.GetDistanceToPoint({5, 5, 5}), 3.0f, 1e-5f);

    // The second argument is the full size, so the box spans -1 to 1 on each axis. That is why 5
    // is clamped to 1, and a ray from x = -5 enters after 4.
    Bounds box({0, 0, 0}, {2, 2, 2});
    expectVecNear(box.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1});
    expectVecNear(box.ClosestPoint({0.2f, 0.3f, 0.4f}), {0.2f, 0.3f, 0.4f});
    float d = 0;
    ASSERT_TRUE(box.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
    EXPECT_NEAR(d, 4.0f, 1e-5f);
    EXPECT_FALSE(box.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0})));
    box.Encapsulate(glm::vec3(3, 0, 0));
    EXPECT_NEAR(box.max().x, 3.0f, 1e-5f);
    // Encapsulating a point moves only the side it lies beyond, so the far side stays at -1.
    EXPECT_NEAR(box.min().x, -1.0f, 1e-5f);
}

TEST(WorldMath, AngleArithmeticWrapsCorrectly) {
    // The difference is the shortest signed turn, and the half turns listed here come out as +180.
    // For 720 to 45, the raw -675 plus two full turns is 45.
    struct Case {
        float from, to, delta;
    } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {-90, 90, 180}, {720, 45, 45}};
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-3f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-3f);
    // An empty range would divide by zero, so 0 is returned.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
}

TEST(WorldMath, ColorHexAndLerp) {
    Color c;
    ASSERT_TRUE(Color::FromHex("#FF000080", c));
    // The last two digits are alpha: hex 80 is 128, hence 128 / 255.
    EXPECT_TRUE(c.approximately({1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(c.toHex(), "#FF000080");
    // A refused string must leave the output as it was, so keep starts as white and is checked
    // after each attempt.
    Color keep = Color::white();
    for (const char* bad : {"", "FF0000", "#FF00", "#GG0000", "#12345"}) {
        EXPECT_FALSE(Color::FromHex(bad, keep)) << bad;
        EXPECT_EQ(keep, Color::white());
    }
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2.0f).approximately(Color::white()));
}
