// The input script's gestures: how they are written, when they run, and what reaches the
// engine's input through the harness (screen pixels, world points and named objects seen by
// the main camera).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/client_options.h"
#include "app/client_runner.h"
#include "app/input_script.h"
#include "engine/camera/camera.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "tests/client/startup_fixture.h"

namespace {

using Kind = ScriptCommand::Kind;

// Checks three things in turn: lines that parse and the values they yield, the commands named in
// the help text, and lines that must be refused.
TEST(GestureScript, ParsesEachGestureWithItsPointsAndSeconds) {
    // Lines without seconds show the defaults: 0.5 for both drags and 0.8 for a long press. Taps
    // have no duration and expect 0.
    const struct {
        const char* line;
        Kind kind;
        glm::vec3 from, to;
        double duration;
        const char* path;
    } cases[] = {
        {"tap-world 1.5 0 -4", Kind::TapWorld, {1.5F, 0.0F, -4.0F}, {}, 0.0, ""},
        {"tap-object Dock/s3", Kind::TapObject, {}, {}, 0.0, "Dock/s3"},
        {"drag 10 20 300 400", Kind::Drag, {10, 20, 0}, {300, 400, 0}, 0.5, ""},
        {"drag 10 20 300 400 1.25", Kind::Drag, {10, 20, 0}, {300, 400, 0}, 1.25, ""},
        {"drag-world -2 0 3 4 0 -5", Kind::DragWorld, {-2, 0, 3}, {4, 0, -5}, 0.5, ""},
        {"drag-world -2 0 3 4 0 -5 2", Kind::DragWorld, {-2, 0, 3}, {4, 0, -5}, 2.0, ""},
        {"long-press 50 60", Kind::LongPress, {}, {}, 0.8, ""},
        {"after 1 long-press 50 60 1.5", Kind::LongPress, {}, {}, 1.5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = ParseInputScript(c.line);
        ASSERT_TRUE(parsed.script) << parsed.error;
        ASSERT_EQ(parsed.script->commands.size(), 1u);
        const ScriptCommand& cmd = parsed.script->commands[0];
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.path, c.path);
        EXPECT_DOUBLE_EQ(cmd.duration, c.duration);
        // A long press keeps its point in x and y rather than in from and to, which is why its
        // table rows leave both vectors empty. All its rows use the point 50 60.
        if (c.kind == Kind::LongPress) {
            EXPECT_FLOAT_EQ(cmd.x, 50.0F);
            EXPECT_FLOAT_EQ(cmd.y, 60.0F);
        } else {
            EXPECT_EQ(cmd.from, c.from);
            EXPECT_EQ(cmd.to, c.to);
        }
    }

    const std::string help = ClientOptionsHelp();
    for (const char* command : {"tap-world X Y Z", "tap-object NAME", "drag X1 Y1 X2 Y2 [S]",
                                "drag-world X1 Y1 Z1", "long-press X Y [S]"})
        EXPECT_NE(help.find(command), std::string::npos) << "--help names " << command;

    // Covers too few and too many arguments, text and nan in place of numbers, a negative pixel,
    // and a duration of zero or less. Negative coordinates are wrong only for screen points; the
    // drag-world lines above accept them.
    const std::pair<const char*, const char*> bad[] = {
        {"tap-world 1 2", "tap-world needs"},
        {"tap-world 1 2 z", "tap-world needs"},
        {"tap-object", "tap-object needs"},
        {"tap-object A B", "tap-object needs"},
        {"drag 1 2 3", "drag needs"},
        {"drag -1 2 3 4", "drag needs"},
        {"drag 1 2 3 4 0", "drag needs"},
        {"drag 1 2 3 4 5 6", "drag needs"},
        {"drag-world 1 2 3 4 5", "drag-world needs"},
        {"drag-world 1 2 3 4 5 nan", "drag-world needs"},
        {"long-press 1", "long-press needs"},
        {"long-press 1 2 -3", "long-press needs"},
    };
    for (const auto& [text, fragment] : bad) {
        auto r = ParseInputScript(text);
        EXPECT_FALSE(r.script) << text;
        EXPECT_NE(r.error.find(fragment), std::string::npos) << text << ": " << r.error;
        EXPECT_NE(r.error.find("line 1"), std::string::npos) << r.error;
    }
}

// Fake actions that log what the player asks for; every gesture lifts its finger 0.25 s after
// it is given plus its own seconds (times in quarters stay exact).
struct Recorded {
    // The actions below capture this object by pointer, so it must outlive the player that uses
    // them and must not be moved meanwhile.
    std::vector<std::string> calls;
    double clock = 0.0;
    ScriptActions actions() {
        ScriptActions a;
        // Each gesture action returns the time its finger is lifted, and the player holds back the
        // next command until then. The test has to set clock before every step for this time to be
        // right.
        a.tap = [this](glm::vec2 at) {
            calls.push_back("tap " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
            return clock + 0.25;
        };
        a.drag = [this](glm::vec2 from, glm::vec2 to, double s) {
            calls.push_back("drag " + std::to_string(int(from.x)) + "->" +
                            std::to_string(int(to.x)));
            return clock + 0.25 + s;
        };
        a.longPress = [this](glm::vec2, double s) {
            calls.push_back("long-press");
            return clock + 0.25 + s;
        };
        // An empty string means success and any other text is the reason for failure. The fake
        // projection multiplies by ten, so (3, 4, 5) lands on pixel (30, 40), and a negative z
        // counts as behind the camera.
        a.worldToScreen = [](glm::vec3 world, glm::vec2& screen) {
            if (world.z < 0.0F)
                return std::string("behind the camera");
            screen = {world.x * 10.0F, world.y * 10.0F};
            return std::string();
        };
        // Only the name "Target" resolves, always to pixel (7, 8).
        a.objectToScreen = [](const std::string& path, glm::vec2& screen) {
            if (path != "Target")
                return std::string("no active object with that name or path");
            screen = {7.0F, 8.0F};
            return std::string();
        };
        a.activeScene = [] { return std::string("Town"); };
        return a;
    }
};

TEST(GestureScript, AGestureIsDoneWhenItsFingerIsLiftedAndWorldPointsAreTurnedIntoPixels) {
    Recorded rec;
    auto parsed = ParseInputScript(
        "at 1 drag 10 0 90 0 0.5\n"
        "after 0.25 tap-world 3 4 5\n"
        "tap-object Target\n"
        "long-press 1 1 1\n");
    ASSERT_TRUE(parsed.script) << parsed.error;
    InputScriptPlayer player(*parsed.script, rec.actions());
    // The clock moves before the player steps, because the actions work out their lift times from
    // it.
    auto stepTo = [&](double t) {
        rec.clock = t;
        return player.step(t);
    };
    // Just before the first command is due, nothing may have been called.
    stepTo(0.75);
    EXPECT_TRUE(rec.calls.empty());
    stepTo(1.0);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], "drag 10->90");
    // The finger lifts at 1.75; the tap is due 0.25 s later.
    stepTo(1.5);
    stepTo(1.75);
    stepTo(1.875);
    EXPECT_EQ(rec.calls.size(), 1u) << "the tap waits for the drag's finger and its own delay";
    // The drag began at 1.0 and lifts at 1.0 + 0.25 + 0.5 = 1.75; adding the delay of 0.25 gives
    // 2.0.
    stepTo(2.0);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1], "tap 30,40");
    // The tap given at 2.0 lifts at 2.25. The next line has no delay of its own, so it runs in
    // that very step.
    stepTo(2.25);
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[2], "tap 7,8");
    // Again 0.25 s later the long press starts; it lifts at 2.5 + 0.25 + 1 = 3.75, and the script
    // is not finished before that.
    stepTo(2.5);
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[3], "long-press");
    EXPECT_EQ(stepTo(3.5), InputScriptPlayer::State::Running) << "held until 3.75";
    EXPECT_EQ(stepTo(3.75), InputScriptPlayer::State::Finished);
    EXPECT_EQ(rec.calls.size(), 4u) << "each gesture was given once";

    // Points that cannot be tapped fail the script with the line and the reason.
    const std::pair<const char*, const char*> failing[] = {
        {"tap 1 1\ntap-world 0 0 -1\n", "script line 2: world point (0.00, 0.00, -1.00): behind"},
        {"tap-object Nowhere\n", "script line 1: tap-object Nowhere: no active object"},
        {"drag-world 0 0 1 0 0 -1\n", "behind the camera"},
    };
    for (const auto& [text, fragment] : failing) {
        Recorded r2;
        // These scripts parse without error, so the result can be dereferenced; they fail only
        // once the player tries to resolve a point.
        InputScriptPlayer p(*ParseInputScript(text).script, r2.actions());
        auto state = InputScriptPlayer::State::Running;
        // One second is enough even for the first script, whose second line has to wait until the
        // tap at 0 lifts at 0.25. The loop also ends as soon as the state is no longer Running.
        for (double t = 0.0; t < 1.0 && state == InputScriptPlayer::State::Running; t += 0.05) {
            r2.clock = t;
            state = p.step(t);
        }
        EXPECT_EQ(state, InputScriptPlayer::State::Failed) << text;
        EXPECT_NE(p.failure().find(fragment), std::string::npos) << p.failure();
    }
}

// --- through the harness, into the engine's input ---

struct SeenTouch {
    // Unscaled engine time of the frame in which the touch was seen.
    double time;
    engine::Touch touch;
};

// Writes down every touch of every frame.
class TouchProbe : public engine::Component {
  public:
    // Static, because the scene creates the component and the tests hold no pointer to it. The
    // list therefore outlives each run, and SetUp has to clear it.
    static inline std::vector<SeenTouch> seen;
    void Update() override {
        for (const engine::Touch& t : engine::Input::touches())
            seen.push_back({engine::Time::unscaledTimeAsDouble(), t});
    }
};

// Runs a script file through a real ClientRunner and keeps what came out: the touches in
// TouchProbe::seen, the printed lines, and the pixels of two world points to compare with.
class GestureRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startup_test::ResetClientState();
        TouchProbe::seen.clear();
        // The expected centre pixel (400, 300) follows from this size.
        engine::Screen::setSize(800, 600);
    }
    void TearDown() override {
        std::filesystem::remove(scriptPath);
        engine::platform::Platform::install(nullptr);
        startup_test::ResetClientState();
    }

    // Runs the script on a manual clock in a scene with a camera at (0, 0, -10) looking along
    // +z and an object "Target" at (1, 2, 0); returns the exit code.
    int run(const std::string& script) {
        {
            // The inner block closes the stream, so the script is completely on disk before the
            // runner is given its path.
            std::ofstream out(scriptPath);
            out << script;
        }
        ClientOptions options;
        options.memoryStore = true;
        options.script = scriptPath.string();
        ClientRunner runner(options, std::make_shared<engine::ManualClock>(),
                            [this](const std::string& line) { printed += line + "\n"; });
        engine::SceneManager::Register("Probe", [] {
            engine::GameObject* eye = engine::GameObject::Create("Eye");
            // Tagged as the main camera, which is asked for through Camera::main() after the run.
            eye->setTag("MainCamera");
            eye->transform()->setPosition({0.0F, 0.0F, -10.0F});
            eye->AddComponent<engine::Camera>();
            engine::GameObject::Create("Target")->transform()->setPosition({1.0F, 2.0F, 0.0F});
            engine::GameObject::Create("Probe")->AddComponent<TouchProbe>();
        });
        engine::SceneManager::LoadScene("Probe");
        // At most 600 frames, so a script that never ends fails the check below instead of hanging
        // the test.
        for (int i = 0; i < 30 * 20 && runner.frame(); ++i) {
        }
        EXPECT_TRUE(runner.finished()) << printed;
        // Projected while the runner is still alive and stored in members, since the tests compare
        // them after run() has returned.
        if (auto* camera = engine::Camera::main()) {
            const glm::vec3 p = camera->WorldToScreenPoint({1.0F, 2.0F, 0.0F});
            target = {p.x, p.y};
            const glm::vec3 o = camera->WorldToScreenPoint({0.0F, 0.0F, 0.0F});
            origin = {o.x, o.y};
        }
        return runner.exitCode();
    }

    // The touches of the n-th finger-down (0 first), from its Began to its Ended.
    std::vector<SeenTouch> gesture(int n) const {
        // Counts finger-downs: the counter starts at -1, so touches before the first Began belong
        // to no gesture, and an n past the last gesture gives an empty list.
        std::vector<SeenTouch> out;
        int began = -1;
        for (const SeenTouch& s : TouchProbe::seen) {
            if (s.touch.phase == engine::TouchPhase::Began)
                ++began;
            if (began == n)
                out.push_back(s);
        }
        return out;
    }

    // The process id keeps test processes running at the same time from sharing one script file.
    std::filesystem::path scriptPath = std::filesystem::temp_directory_path() /
                                       ("korvelin-gestures-" + std::to_string(::getpid()) + ".in");
    std::string printed;
    glm::vec2 target{0.0F}, origin{0.0F};
};

// Allows a hundredth of a pixel for rounding in the projection.
void expectNear(glm::vec2 a, glm::vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01F) << what;
    EXPECT_NEAR(a.y, b.y, 0.01F) << what;
}

TEST_F(GestureRunTest, EachGestureReachesTheInputWhereAndAsLongAsTheScriptSays) {
    ASSERT_EQ(run("at 0.5 tap-object Target\n"
                  "after 0.2 drag 100 100 300 200 0.5\n"
                  "after 0.2 long-press 400 300 1\n"
                  "after 0.2 tap-world 0 0 0\n"
                  "after 0.2 drag-world 0 0 0 1 2 0 0.3\n"),
              0)
        << printed;
    // Gestures count from 0, so index 5 would be a sixth finger-down.
    ASSERT_EQ(gesture(5).size(), 0u) << "five gestures, no more";

    const auto tap = gesture(0);
    ASSERT_GE(tap.size(), 2u);
    expectNear(tap.front().touch.position, target, "the tap is on the object");
    // The last touch is the lift, so the finger does not stay down after the tap.
    EXPECT_EQ(tap.back().touch.phase, engine::TouchPhase::Ended);
    EXPECT_LT(tap.back().time - tap.front().time, 0.2) << "a tap is short";

    const auto drag = gesture(1);
    ASSERT_GE(drag.size(), 3u);
    expectNear(drag.front().touch.position, {100.0F, 100.0F}, "the drag goes down at its start");
    expectNear(drag.back().touch.position, {300.0F, 200.0F}, "and is lifted at its end");
    EXPECT_EQ(drag.back().touch.phase, engine::TouchPhase::Ended);
    // Touches are seen once per frame, so the measured length can differ a little from the 0.5 s
    // in the script.
    EXPECT_NEAR(drag.back().time - drag.front().time, 0.5, 0.04);
    const std::size_t moved = std::count_if(drag.begin(), drag.end(), [](const SeenTouch& s) {
        return s.touch.phase == engine::TouchPhase::Moved;
    });
    // Leaves room for the Began and Ended touches and one more that did not move. The check for at
    // least 3 touches above also keeps this unsigned subtraction from wrapping.
    EXPECT_GE(moved, drag.size() - 3) << "the finger moves on its way";
    // The delay runs from the tap's lift, not from its start; the tiny allowance is for
    // floating-point error.
    EXPECT_GE(drag.front().time - tap.back().time, 0.2 - 1e-6) << "after counts from the lift";

    const auto hold = gesture(2);
    ASSERT_GE(hold.size(), 2u);
    // Every touch is compared, not just the first and last, so a finger that wanders and comes
    // back is noticed.
    for (const SeenTouch& s : hold)
        expectNear(s.touch.position, {400.0F, 300.0F}, "a long press does not move");
    EXPECT_NEAR(hold.back().time - hold.front().time, 1.0, 0.04);

    const auto tapWorld = gesture(3);
    ASSERT_FALSE(tapWorld.empty());
    expectNear(tapWorld.front().touch.position, origin, "the world point's pixel");
    // The camera at (0, 0, -10) looks along +z straight through the origin, which therefore falls
    // on the middle of the 800 by 600 screen.
    expectNear(origin, {400.0F, 300.0F}, "the origin is straight ahead");

    const auto dragWorld = gesture(4);
    ASSERT_GE(dragWorld.size(), 2u);
    expectNear(dragWorld.front().touch.position, origin, "from the first world point");
    // The drag ends at (1, 2, 0), the very position of the "Target" object, so the pixel stored
    // for it serves here too.
    expectNear(dragWorld.back().touch.position, target, "to the second");
}

TEST_F(GestureRunTest, APointBehindTheCameraFailsTheScriptWithItsReason) {
    // The camera stands at z = -10 and looks towards +z, so z = -20 lies behind it. The failed
    // script shows in the exit code as 1.
    EXPECT_EQ(run("at 0.2 tap-world 0 0 -20\n"), 1);
    EXPECT_NE(printed.find("error: script line 1: world point (0.00, 0.00, -20.00): behind the "
                           "camera"),
              std::string::npos)
        << printed;
    // The point is resolved before any finger goes down, so the failure leaves no half-made
    // gesture in the input.
    EXPECT_TRUE(TouchProbe::seen.empty());
}

}  // namespace
