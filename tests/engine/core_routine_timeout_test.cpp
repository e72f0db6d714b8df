// Several waits at once, time limits on waits and on routines, and a routine's status.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "tests/engine/core_recorder.h"

using namespace engine;
using coretest::Host;
using coretest::Journal;
using Lines = std::vector<std::string>;

namespace {

// Steps a fresh engine (1/60 s frames, fixed step 0.02 s) until `done` or 200 frames.
int framesUntil(Engine& engine, const bool& done, const std::function<void(int)>& beforeFrame) {
    // Frames are numbered from 1, and beforeFrame runs ahead of the step so that a flag it sets
    // counts for that same frame. The reference done is read again after every step, since the
    // routine sets it from inside. A result of 200 means the wait did not end.
    int frames = 0;
    while (!done && frames < 200) {
        ++frames;
        if (beforeFrame)
            beforeFrame(frames);
        engine.step();
    }
    return frames;
}

TEST(RoutineAny, ResumesAtTheFirstSatisfiedWaitWithItsIndex) {
    // The flag is set before frame 3 is stepped.
    struct Case {
        const char* name;
        std::function<wait::AnyOf(bool&)> make;
        double timeScale;
        int frames;
        int index;
    };
    // The condition keeps a reference to the flag, so the flag has to outlive the routine's wait.
    const auto flagWait = [](bool& f) { return wait::until([&f] { return f; }); };
    // Each row gives the expected frame and the position of the winning wait in the argument list.
    // The 0.02 s limit ends in frame 2, after 0.0333 s, one frame ahead of the flag. Both 0.05 s
    // waits are due in frame 3, and the tie goes to index 0.
    const std::vector<Case> cases = {
        {"flag before the limit",
         [&](bool& f) { return wait::any(flagWait(f), wait::seconds(1.0)); }, 1.0, 3, 0},
        {"limit before the flag",
         [&](bool& f) { return wait::any(wait::seconds(0.02), flagWait(f)); }, 1.0, 2, 0},
        {"never, then seconds 0.1",
         [](bool&) { return wait::any(wait::until([] { return false; }), wait::seconds(0.1)); },
         1.0, 6, 1},
        {"end of frame comes before the first fixed step",
         [](bool&) { return wait::any(wait::fixedStep(), wait::endOfFrame()); }, 1.0, 1, 1},
        {"fixed step before a long wait",
         [](bool&) { return wait::any(wait::seconds(10), wait::fixedStep()); }, 1.0, 2, 1},
        {"both at once: the first listed",
         [](bool&) { return wait::any(wait::seconds(0.05), wait::realtime(0.05)); }, 1.0, 3, 0},
        {"real time while the game is stopped",
         [](bool&) { return wait::any(wait::seconds(0.05), wait::realtime(0.1)); }, 0.0, 6, 1},
        {"a single frame wait", [](bool&) { return wait::any(wait::frame()); }, 1.0, 1, 0},
    };
    for (const auto& c : cases) {
        Engine engine;
        Host* host = GameObject::Create("Host")->AddComponent<Host>();
        Time::setTimeScale(static_cast<float>(c.timeScale));
        bool flag = false;
        bool resumed = false;
        // Starts at a value that no row expects, so a routine that did not resume cannot pass by
        // chance.
        int index = -2;
        host->StartCoroutine([](wait::AnyOf all, bool& out, int& which) -> Routine {
            which = co_await std::move(all);
            out = true;
        }(c.make(flag), resumed, index));
        // Once set, the flag stays set for later frames; a bare comparison would clear it again in
        // frame 4.
        const int frames = framesUntil(engine, resumed, [&](int f) { flag = flag || f == 3; });
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(RoutineTimeout, AWaitLearnsWhetherItTimedOut) {
    struct Case {
        const char* name;
        bool timeoutRealtime;
        double timeScale;
        // Since frames are counted from 1, 0 matches none of them and the flag stays false.
        int flagFrame;  // 0: never
        int frames;
        wait::Result result;
    };
    // The 0.5 s limit is 30 frames of 1/60 s, or 60 at half speed when it follows scaled time. The
    // real-time limit still needs 30 with the time scale at 0. In the last row flag and limit both
    // fall on frame 30, and the satisfied condition wins.
    const std::vector<Case> cases = {
        {"satisfied in time", false, 1.0, 3, 3, wait::Result::Done},
        {"scaled limit of 0.5 s", false, 1.0, 0, 30, wait::Result::TimedOut},
        {"scaled limit at half speed", false, 0.5, 0, 60, wait::Result::TimedOut},
        {"real limit with the game stopped", true, 0.0, 0, 30, wait::Result::TimedOut},
        {"satisfied exactly at the limit counts as done", false, 1.0, 30, 30, wait::Result::Done},
    };
    for (const auto& c : cases) {
        Engine engine;
        Host* host = GameObject::Create("Host")->AddComponent<Host>();
        Time::setTimeScale(static_cast<float>(c.timeScale));
        bool flag = false;
        bool resumed = false;
        // Empty until the wait returns, which keeps "no result" apart from Done.
        std::optional<wait::Result> result;
        auto body = [](bool realtime, bool& f, bool& out,
                       std::optional<wait::Result>& r) -> Routine {
            auto arrived = wait::until([&f] { return f; });
            if (realtime)
                r = co_await wait::timeoutRealtime(std::move(arrived), 0.5);
            else
                r = co_await wait::timeout(std::move(arrived), 0.5);
            out = true;
        };
        host->StartCoroutine(body(c.timeoutRealtime, flag, resumed, result));
        const int frames =
            framesUntil(engine, resumed, [&](int f) { flag = flag || f == c.flagFrame; });
        EXPECT_EQ(frames, c.frames) << c.name;
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(*result, c.result) << c.name;
    }
}

class RoutineTimeoutTest : public ::testing::Test {
  protected:
    Journal journal;
    Engine engine;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

// With frames at 0 the loop is skipped and the routine ends without suspending.
Routine Counting(Journal& j, int frames) {
    for (int i = 0; i < frames; ++i)
        co_await wait::frame();
    j.add("child done");
}

const char* text(wait::Result r) {
    return r == wait::Result::TimedOut ? "timed out" : "done";
}

// The quick child ends in frame 2, within its 6-frame limit. The slow one starts in that same
// frame, so its limit falls on frame 8: 2 + 5 frames show nothing new and one more step brings the
// time-out. The instant child then runs to its end in that frame as well.
TEST_F(RoutineTimeoutTest, ANestedRoutineIsStoppedWhenItsTimeRunsOut) {
    host->StartCoroutine([](Journal& j) -> Routine {
        wait::Result quick = co_await wait::timeout(Counting(j, 2), 0.1);
        j.add(std::string("quick ") + text(quick));
        wait::Result slow = co_await wait::timeout(Counting(j, 100), 0.1);
        j.add(std::string("slow ") + text(slow));
        wait::Result instant = co_await wait::timeout(Counting(j, 0), 0.1);
        j.add(std::string("instant ") + text(instant));
    }(journal));
    engine.run(2);
    EXPECT_EQ(journal.lines, (Lines{"child done", "quick done"}));
    engine.run(5);
    EXPECT_EQ(journal.lines, (Lines{"child done", "quick done"}));
    engine.step();  // 0.1 s after the slow child started
    EXPECT_EQ(journal.lines,
              (Lines{"child done", "quick done", "slow timed out", "child done", "instant done"}));
    // Left alone, the slow child would end around frame 102. Running on to frame 128 gives it time
    // to write, so a count of 2 proves it was stopped.
    engine.run(120);
    EXPECT_EQ(journal.count("child done"), 2) << "the slow child must have been stopped";
}

// Unlike a nested routine, one awaited by handle belongs to its owner, and a time-out ends just
// the wait. The first limit runs out in frame 6 with the other routine still running; the same
// handle is then awaited again until frame 12.
TEST_F(RoutineTimeoutTest, ARoutineAwaitedByHandleGoesOnAfterTheTimeOut) {
    RoutineHandle other = host->StartCoroutine(Counting(journal, 12));
    host->StartCoroutine([](Journal& j, RoutineHandle h) -> Routine {
        wait::Result r = co_await wait::timeoutRealtime(h, 0.1);
        j.add(std::string("waiter ") + text(r));
        r = co_await wait::timeout(h, 1.0);
        j.add(std::string("waiter again ") + text(r));
    }(journal, other));
    engine.run(6);
    EXPECT_EQ(journal.lines, (Lines{"waiter timed out"}));
    EXPECT_EQ(other.status(), RoutineStatus::Running);
    engine.run(6);
    EXPECT_EQ(journal.lines, (Lines{"waiter timed out", "child done", "waiter again done"}));
    EXPECT_EQ(other.status(), RoutineStatus::Finished);
}

TEST_F(RoutineTimeoutTest, AStoppedRoutineEndsATimedWaitAsDone) {
    RoutineHandle other = host->StartCoroutine(Counting(journal, 100));
    host->StartCoroutine([](Journal& j, RoutineHandle h) -> Routine {
        wait::Result r = co_await wait::timeout(h, 5.0);
        j.add(std::string("waiter ") + text(r));
        // The limit of the last wait must not reach into this one.
        co_await wait::frame();
        j.add("next frame");
    }(journal, other));
    engine.step();
    // The waiter's limit of 5 s is far off, so it is the stop that ends the wait, and it is
    // reported as Done. The waiter resumes during the next step, and its plain frame wait then
    // takes one step more.
    host->StopCoroutine(other);
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"waiter done"}));
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"waiter done", "next frame"}));
}

TEST_F(RoutineTimeoutTest, DeactivationStopsARoutineWaitingOnAnyAndFailingConditionsStopIt) {
    LogCapture capture;
    bool resumed = false;
    RoutineHandle waiting = host->StartCoroutine([](bool& r) -> Routine {
        co_await wait::any(wait::until([] { return false; }), wait::fixedStep(),
                           wait::endOfFrame());
        r = true;
    }(resumed));
    // Comes before any frame has run; otherwise the end-of-frame wait would have resumed the
    // routine in the first one.
    host->gameObject()->SetActive(false);
    engine.run(3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(waiting.status(), RoutineStatus::Stopped);

    host->gameObject()->SetActive(true);
    RoutineHandle failing = host->StartCoroutine([](bool& r) -> Routine {
        co_await wait::any(wait::seconds(1.0),
                           wait::until([]() -> bool { throw std::runtime_error("no data"); }));
        r = true;
    }(resumed));
    // The run of 100 frames passes the 1 s wait at frame 60. The flag staying false shows that a
    // throwing condition gives up the whole group, not just its own member. The status is Stopped
    // here, whereas an exception thrown in a routine's body ends it as Finished.
    engine.run(100);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(failing.status(), RoutineStatus::Stopped);
    EXPECT_TRUE(capture.contains("no data"));

    // A condition that stops its own routine (the owner giving up) ends it there, with the
    // condition's captures still alive while it runs. (The conditions are named first: see
    // routine.h on owning captures inside a co_await expression.)
    auto selfStopping = [](Host* h, std::vector<int>& seen, bool& r) -> Routine {
        // The captured vector owns heap memory, so reading it after the stop depends on the
        // closure not having been destroyed. The fill value, 7 here and 9 in the other routine,
        // tells which condition wrote the result.
        auto stopAll = [h, &seen, big = std::vector<int>(64, 7)] {
            h->StopAllCoroutines();
            seen = big;  // the closure must still be there
            return true;
        };
        co_await wait::any(wait::seconds(5), wait::until(stopAll));
        r = true;
    };
    auto selfStoppingUntil = [](Host* h, std::vector<int>& seen, bool& r) -> Routine {
        auto stopAll = [h, &seen, big = std::vector<int>(64, 9)] {
            h->StopAllCoroutines();
            seen = big;
            return true;
        };
        co_await wait::until(stopAll);
        r = true;
    };
    std::vector<int> seenAny, seenUntil;
    RoutineHandle a = host->StartCoroutine(selfStopping(host, seenAny, resumed));
    // The first routine gets its step before the second starts. Both conditions stop every routine
    // of the same host, so together one could be stopped before its own condition had run.
    engine.step();
    RoutineHandle u = host->StartCoroutine(selfStoppingUntil(host, seenUntil, resumed));
    engine.run(2);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(a.status(), RoutineStatus::Stopped);
    EXPECT_EQ(u.status(), RoutineStatus::Stopped);
    EXPECT_EQ(seenAny, std::vector<int>(64, 7));
    EXPECT_EQ(seenUntil, std::vector<int>(64, 9));
}

// A handle that was not bound to a routine reports NotStarted. The other two must keep apart the
// ways of ending: one runs out after a frame, the other is stopped while four or more waits
// remain.
TEST_F(RoutineTimeoutTest, StatusFollowsTheRoutine) {
    RoutineHandle empty;
    EXPECT_EQ(empty.status(), RoutineStatus::NotStarted);
    RoutineHandle finishing = host->StartCoroutine(Counting(journal, 1));
    RoutineHandle stopping = host->StartCoroutine(Counting(journal, 5));
    EXPECT_EQ(finishing.status(), RoutineStatus::Running);
    host->StopCoroutine(stopping);
    engine.run(3);  // the frames are reclaimed meanwhile; the status stays readable
    EXPECT_EQ(finishing.status(), RoutineStatus::Finished);
    EXPECT_EQ(stopping.status(), RoutineStatus::Stopped);
    EXPECT_FALSE(stopping.running());
    EXPECT_TRUE(stopping.stopped());
}

}  // namespace
