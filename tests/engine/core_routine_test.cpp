/*
 * Steps an engine by hand, one frame at a time, and checks in which frame a routine goes on and
 * what ends it. Routines write to a journal or bump a counter, and the tests compare that trace
 * after each batch of frames. StartCoroutine ties a routine to the component it is called on and
 * runs the body at once up to its first suspension; later parts run inside engine.step().
 * Stopping, deactivating or destroying the owner ends its routines, while the returned handle
 * still tells how they ended.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "tests/engine/core_recorder.h"

using namespace engine;
using coretest::Host;
using coretest::Journal;
using Lines = std::vector<std::string>;

namespace {

class RoutineTest : public ::testing::Test {
  protected:
    Journal journal;
    Engine engine;
    // Members are built in this order, so the engine exists before the first GameObject is
    // created. They are destroyed in reverse, so the journal outlives the engine.
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

// Both the wait and the count are parameters by value and so live in the routine's own frame.
// Awaiting a copy keeps w usable for the next pass: with count 2 the body suspends twice and
// writes "step 0", "step 1", "end".
Routine Steps(Journal& j, wait::Request w, int count) {
    for (int i = 0; i < count; ++i) {
        j.add("step " + std::to_string(i));
        co_await wait::Request(w);
    }
    j.add("end");
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    RoutineHandle h = host->StartCoroutine(Steps(journal, wait::frame(), 2));
    EXPECT_EQ(journal.lines, (Lines{"step 0"}));
    EXPECT_TRUE(h.running());
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"step 0", "step 1"}));
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"step 0", "step 1", "end"}));
    EXPECT_TRUE(h.finished());
}

// How many frames of 1/60 s each wait kind needs before the routine goes on (fresh engine each).
TEST(RoutineWaits, EachWaitKindResumesAtItsPoint) {
    struct Case {
        const char* name;
        std::function<wait::Request(bool&)> make;
        double timeScale;
        // A value of 100 equals the loop's cap below and stands for a wait that did not end.
        int framesUntilResumed;
    };
    // At 1/60 s a frame, 0.1 s takes 6 frames; at half speed a frame adds 1/120 s of scaled time,
    // hence 12. The fixed step is due at 0.02 s, which one frame (0.0167 s) misses and two (0.0333
    // s) reach.
    const std::vector<Case> cases = {
        {"frame", [](bool&) { return wait::frame(); }, 1.0, 1},
        {"seconds 0.1", [](bool&) { return wait::seconds(0.1); }, 1.0, 6},
        {"seconds 0.1 at half speed", [](bool&) { return wait::seconds(0.1); }, 0.5, 12},
        {"realtime 0.1 at half speed", [](bool&) { return wait::realtime(0.1); }, 0.5, 6},
        {"realtime 0.1 with time stopped", [](bool&) { return wait::realtime(0.1); }, 0.0, 6},
        {"end of frame", [](bool&) { return wait::endOfFrame(); }, 1.0, 1},
        {"until flag (set before frame 3)", [](bool& f) { return wait::until([&f] { return f; }); },
         1.0, 3},
        {"fixed step (first after 0.02 s)", [](bool&) { return wait::fixedStep(); }, 1.0, 2},
        {"fixed step never at time scale 0", [](bool&) { return wait::fixedStep(); }, 0.0, 100},
    };
    for (const auto& c : cases) {
        Engine engine;
        Host* host = GameObject::Create("Host")->AddComponent<Host>();
        Time::setTimeScale(static_cast<float>(c.timeScale));
        bool flag = false;
        bool resumed = false;
        auto body = [](wait::Request w, bool& out) -> Routine {
            co_await std::move(w);
            out = true;
        };
        host->StartCoroutine(body(c.make(flag), resumed));
        int frames = 0;
        while (!resumed && frames < 100) {
            ++frames;
            // Set before the step, so the condition can already be seen true within frame 3.
            if (frames == 3)
                flag = true;
            engine.step();
        }
        EXPECT_EQ(frames, c.framesUntilResumed) << c.name;
    }
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    struct Late : Component {
        Journal* j;
        void LateUpdate() override { j->add("late"); }
        void Update() override {
            // Limits the start to the first frame. The lambda takes the journal as a parameter
            // because captures would live in the temporary closure, which is gone before the
            // routine resumes.
            if (Time::frameCount() == 1)
                StartCoroutine([](Journal& jj) -> Routine {
                    co_await wait::endOfFrame();
                    jj.add("end of frame");
                }(*j));
        }
    };
    GameObject::Create("L")->AddComponent<Late>()->j = &journal;
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"late", "end of frame"}));
}

// Child and awaiter share a frame: the first child ends in frame 2 and "after nested" follows at
// once. Frame 3 ends the second child, resumes the parent through the handle and runs the instant
// child too, so that single step adds four lines.
TEST_F(RoutineTest, AwaitingANestedRoutineAndAHandle) {
    auto child = [](Journal& j, int n) -> Routine {
        for (int i = 0; i < n; ++i)
            co_await wait::frame();
        j.add("child done");
    };
    auto parent = [&](Journal& j) -> Routine {
        j.add("parent start");
        co_await child(j, 2);
        j.add("after nested");
        RoutineHandle other = host->StartCoroutine(child(j, 1));
        co_await other;
        j.add("after handle");
        co_await child(j, 0);  // finishes at once: no suspension
        j.add("after instant");
    };
    host->StartCoroutine(parent(journal));
    engine.run(2);
    EXPECT_EQ(journal.lines, (Lines{"parent start", "child done", "after nested"}));
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"parent start", "child done", "after nested", "child done",
                                    "after handle", "child done", "after instant"}));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndStartItsSuccessor) {
    auto second = [](Journal& j) -> Routine {
        j.add("second");
        co_await wait::frame();
        j.add("second again");
    };
    auto first = [&](Journal& j) -> Routine {
        j.add("first");
        co_await wait::frame();
        host->StopAllCoroutines();  // stops this very routine; its frame must stay valid
        // Started after the stop, so the successor is not caught by it. It runs to its own first
        // wait inside this call, which puts "second" before the next line of the first routine.
        host->StartCoroutine(second(j));
        j.add("first goes on to its next wait");
        co_await wait::frame();
        j.add("first must not come back");
    };
    RoutineHandle h = host->StartCoroutine(first(journal));
    engine.run(4);
    EXPECT_EQ(journal.lines,
              (Lines{"first", "second", "first goes on to its next wait", "second again"}));
    EXPECT_TRUE(h.stopped());
}

// The ticker counts before it waits, so the two starts alone give 2 and the next frame 4. With the
// first one stopped, a frame adds just the nested tick, 5. Stopping the parent must also silence
// the child it awaits.
TEST_F(RoutineTest, StopByHandleStopAllAndNestedChildStopsWithParent) {
    int ticks = 0;
    auto ticker = [](int& t) -> Routine {
        while (true) {
            ++t;
            co_await wait::frame();
        }
    };
    auto parent = [&](int& t) -> Routine { co_await ticker(t); };
    RoutineHandle a = host->StartCoroutine(ticker(ticks));
    host->StartCoroutine(parent(ticks));
    EXPECT_EQ(ticks, 2);
    engine.step();
    EXPECT_EQ(ticks, 4);
    host->StopCoroutine(a);
    engine.step();
    EXPECT_EQ(ticks, 5);
    host->StopAllCoroutines();
    engine.run(3);
    EXPECT_EQ(ticks, 5);
}

TEST_F(RoutineTest, StoppedByDeactivationAndDestroyButNotByDisabling) {
    int ticks = 0;
    auto ticker = [](int& t) -> Routine {
        while (true) {
            co_await wait::frame();
            ++t;
        }
    };
    RoutineHandle h = host->StartCoroutine(ticker(ticks));
    host->setEnabled(false);
    engine.run(2);
    EXPECT_EQ(ticks, 2) << "a disabled component keeps its routines";
    host->gameObject()->SetActive(false);
    engine.run(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(h.stopped());

    host->gameObject()->SetActive(true);
    // Activating the object again does not revive the old routine, so a new one is started. It
    // still waits for its first frame when Destroy is called, and ticks staying at 2 shows that it
    // did not resume.
    RoutineHandle h2 = host->StartCoroutine(ticker(ticks));
    Object::Destroy(host->gameObject());
    engine.run(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(h2.stopped());
}

TEST_F(RoutineTest, StartedOnAnotherComponentBelongsToThatOwner) {
    Host* other = GameObject::Create("Other")->AddComponent<Host>();
    int ticks = 0;
    auto ticker = [](int& t) -> Routine {
        while (true) {
            co_await wait::frame();
            ++t;
        }
    };
    other->StartCoroutine(ticker(ticks));
    host->StopAllCoroutines();
    engine.step();
    EXPECT_EQ(ticks, 1);
    // Destroys the component alone, not its GameObject; that is enough to end the routines it
    // owns.
    Object::Destroy(other);
    engine.step();
    EXPECT_EQ(ticks, 1);
}

TEST_F(RoutineTest, InactiveOwnerDoesNotStartAndExceptionsEndTheRoutine) {
    LogCapture capture;
    host->gameObject()->SetActive(false);
    bool ran = false;
    // Calling the lambda merely creates the routine; its body begins inside StartCoroutine. An
    // inactive owner therefore leaves ran false, and the handle that comes back is empty.
    RoutineHandle h = host->StartCoroutine([](bool& r) -> Routine {
        r = true;
        co_return;
    }(ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h);
    EXPECT_TRUE(capture.contains("Routine not started"));

    host->gameObject()->SetActive(true);
    RoutineHandle bad = host->StartCoroutine([]() -> Routine {
        co_await wait::frame();
        throw std::runtime_error("bad data");
    }());
    // The exception stays inside the step: it is logged, and the routine counts as finished, not
    // stopped.
    engine.step();
    EXPECT_TRUE(bad.finished());
    EXPECT_TRUE(capture.contains("bad data"));
}

TEST_F(RoutineTest, AwaiterOfAStoppedRoutineGoesOn) {
    RoutineHandle child = host->StartCoroutine([]() -> Routine {
        while (true)
            co_await wait::frame();
    }());
    bool after = false;
    host->StartCoroutine([](RoutineHandle c, bool& a) -> Routine {
        co_await c;
        a = true;
    }(child, after));
    // The child would loop forever, so the awaiter can go on only because a stop releases it just
    // as an ordinary end would.
    host->StopCoroutine(child);
    engine.step();
    EXPECT_TRUE(after);
}

}  // namespace
