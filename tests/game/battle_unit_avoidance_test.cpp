// The avoidance decision of a chasing unit and the directions it walks for each choice.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "battle/unit/unit_avoidance.h"
#include "engine/math/vector.h"

namespace {

// Pins down two pure functions apart from any unit or scene: ChooseAvoidance, which turns a
// summary of the blocking neighbours into a choice, and AvoidanceDirection, which turns that
// choice into the way to walk. The table drives the first and the direction tests drive the
// second, with +z as the way ahead.
struct DecisionCase {
    const char* name;
    AvoidanceView view;
    AvoidanceChoice expected;
};

TEST(BattleUnitAvoidance, DecisionTable) {
    // The view's values are the number of blocking neighbours, whether none of them is chasing,
    // the push angle in degrees, and whether the last neighbour looked at is chasing.
    const DecisionCase cases[] = {
        {"no neighbour", {0, true, 0.0f, false}, AvoidanceChoice::Straight},
        {"no blocking, last neighbour chasing", {0, true, 0.0f, true}, AvoidanceChoice::Straight},
        {"one blocking, pushed off line, last idle-ish",
         {1, true, 150.0f, false},
         AvoidanceChoice::SideStep},
        {"one blocking chasing, last not chasing",
         {1, false, 90.0f, false},
         AvoidanceChoice::SideStep},
        {"one blocking, last chasing", {1, false, 150.0f, true}, AvoidanceChoice::Blend},
        {"one blocking, push along the line, none chasing",
         {1, true, 0.0f, false},
         AvoidanceChoice::Blend},
        {"two blocking none chasing, pushes cancel",
         {2, true, 0.0f, false},
         AvoidanceChoice::JoinAttack},
        {"two blocking none chasing, last (other) chasing",
         {2, true, 170.0f, true},
         AvoidanceChoice::JoinAttack},
        {"two blocking, one chasing, last chasing",
         {2, false, 170.0f, true},
         AvoidanceChoice::Blend},
        {"three blocking pushed off line beats joining",
         {3, true, 30.0f, false},
         AvoidanceChoice::SideStep},
    };
    // The row's name goes into the failure message, since the loop gives all rows the same source
    // line.
    for (const DecisionCase& c : cases)
        EXPECT_EQ(ChooseAvoidance(c.view), c.expected) << c.name;
}

void expectVec(const glm::vec3& got, const glm::vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(BattleUnitAvoidance, SideStepsTurnAboutTheVerticalBy120Or210Degrees) {
    const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
    // +120 degrees about y takes +z to (sin 120, 0, cos 120); -210 to (sin -210, 0, cos -210).
    expectVec(AvoidanceDirection(AvoidanceChoice::SideStep, ahead, {}, true),
              glm::vec3(0.8660254f, 0.0f, -0.5f), "right");
    // Turning by -210 degrees gives the same heading as +150, so x is positive here as well and z
    // is the more negative of the two.
    expectVec(AvoidanceDirection(AvoidanceChoice::SideStep, ahead, {}, false),
              glm::vec3(0.5f, 0.0f, -0.8660254f), "left");
}

TEST(BattleUnitAvoidance, BlendAddsThePushAndStaysFlatAndUnit) {
    const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
    // Ahead plus push is (1, 0, 1), of length 1.414, so the unit result is about (0.707, 0,
    // 0.707).
    expectVec(AvoidanceDirection(AvoidanceChoice::Blend, ahead, glm::vec3(1.0f, 0.0f, 0.0f), true),
              engine::Vector3::Normalize(glm::vec3(1.0f, 0.0f, 1.0f)), "blend");
    expectVec(
        AvoidanceDirection(AvoidanceChoice::Straight, ahead, glm::vec3(1.0f, 0.0f, 0.0f), true),
        ahead, "straight ignores the push");
    // A push straight back cancels the way: no NaN, no movement.
    expectVec(AvoidanceDirection(AvoidanceChoice::Blend, ahead, -ahead, true), glm::vec3(0.0f),
              "cancelled");
    // Joining yields no direction, so the unit takes no step for this choice.
    expectVec(AvoidanceDirection(AvoidanceChoice::JoinAttack, ahead, {}, true), glm::vec3(0.0f),
              "join");
}

}  // namespace
