/*
 * Checks how Engine::step runs callbacks registered with addSystem at the frame points, and what
 * happens when a callback adds, removes or throws while a pass is under way. Apart from the
 * self-replacing case, the tests register named systems through add, run frames through frame and
 * compare the returned names with the expected order. The callbacks look up their targets in ids
 * at call time, so one may remove a system that was registered after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "tests/engine/core_recorder.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

class SystemsTest : public ::testing::Test {
  protected:
    // A system that writes its name into the journal, then does `extra`.
    int add(const std::string& name, FramePoint point = FramePoint::Input,
            std::function<void()> extra = {}) {
        // The name is recorded before extra runs, so a system that removes itself or throws still
        // shows up in the list for that frame. Both values are captured by copy because the
        // arguments end with add while the callback lives on.
        int id = engine.addSystem(point, [this, name, extra] {
            calls.push_back(name);
            if (extra)
                extra();
        });
        // Adding a name again overwrites its id, and the older system could then no longer be
        // removed by name. The looping tests therefore unregister everything in ids before they
        // reuse the names.
        ids[name] = id;
        return id;
    }
    // One frame; the names of the systems it called, in order.
    Lines frame(double seconds = 1.0 / 60.0) {
        calls.clear();
        engine.step(seconds);
        return calls;
    }

    coretest::Journal journal;  // outlives the engine: teardown still writes OnDestroy lines
    Engine engine;
    Lines calls;
    std::map<std::string, int> ids;
};

TEST_F(SystemsTest, ASystemRemovingItselfDoesNotSkipTheNextOne) {
    // Tries the removal at the front, in the middle and at the end of the pass. With B as remover
    // the first frame gives A, B, C and the next two give A, C.
    for (const std::string remover : {"A", "B", "C"}) {
        SCOPED_TRACE("remover " + remover);
        ids.clear();
        for (const std::string name : {"A", "B", "C"})
            add(name, FramePoint::Input, [this, name, remover] {
                if (name == remover)
                    engine.removeSystem(ids[name]);
            });
        EXPECT_EQ(frame(), (Lines{"A", "B", "C"}));
        Lines rest;
        for (const std::string name : {"A", "B", "C"})
            if (name != remover)
                rest.push_back(name);
        EXPECT_EQ(frame(), rest);
        EXPECT_EQ(frame(), rest);
        for (const auto& [name, id] : ids)
            engine.removeSystem(id);
        EXPECT_EQ(frame(), Lines{});
    }
}

// One removal and its effect: firstFrame is the pass in which the remover acts, laterFrames the
// result expected from both frames after it.
struct RemovalCase {
    std::string remover;
    std::string victim;
    Lines firstFrame;
    Lines laterFrames;
};

// A removed system is skipped from the moment of its removal: a later one no longer runs in
// that pass, an earlier one has run already; the systems after the remover all still run.
TEST_F(SystemsTest, ASystemRemovedByAnotherDuringAPassIsSkippedFromThenOn) {
    const RemovalCase cases[] = {
        {"A", "B", {"A", "C", "D"}, {"A", "C", "D"}},
        {"A", "D", {"A", "B", "C"}, {"A", "B", "C"}},
        {"C", "A", {"A", "B", "C", "D"}, {"B", "C", "D"}},
        {"B", "C", {"A", "B", "D"}, {"A", "B", "D"}},
        {"D", "C", {"A", "B", "C", "D"}, {"A", "B", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remover + " removes " + c.victim);
        ids.clear();
        // The remover stays registered and runs in later frames too; the flag limits it to one
        // removal.
        bool removed = false;
        for (const std::string name : {"A", "B", "C", "D"})
            add(name, FramePoint::Input, [this, name, &c, &removed] {
                if (name == c.remover && !removed) {
                    removed = true;
                    engine.removeSystem(ids[c.victim]);
                }
            });
        EXPECT_EQ(frame(), c.firstFrame);
        EXPECT_EQ(frame(), c.laterFrames);
        EXPECT_EQ(frame(), c.laterFrames);
        // The callbacks hold references to c and removed, which do not outlive this iteration, so
        // they must be unregistered before the next case steps the engine.
        for (const auto& [name, id] : ids)
            engine.removeSystem(id);
    }
}

TEST_F(SystemsTest, RemovalOfASystemAtALaterPointTakesEffectInTheSameFrame) {
    add("start", FramePoint::FrameStart, [this] {
        engine.removeSystem(ids["late"]);
        engine.removeSystem(ids["end"]);
    });
    add("input", FramePoint::Input);
    add("late", FramePoint::LateFrame);
    add("end", FramePoint::EndOfFrame);
    EXPECT_EQ(frame(), (Lines{"start", "input"}));
    EXPECT_EQ(frame(), (Lines{"start", "input"}));
    // Removed between frames, outside any pass.
    engine.removeSystem(ids["input"]);
    EXPECT_EQ(frame(), (Lines{"start"}));
}

TEST_F(SystemsTest, ASystemAddedDuringAPassIsFirstCalledInTheNextPassAtItsPoint) {
    bool added = false;
    add("A", FramePoint::Input, [this, &added] {
        if (!added) {
            added = true;
            add("new input", FramePoint::Input);
            add("new start", FramePoint::FrameStart);
            add("new end", FramePoint::EndOfFrame);
        }
    });
    add("B", FramePoint::Input);
    // The end-of-frame pass of this frame comes after the addition.
    EXPECT_EQ(frame(), (Lines{"A", "B", "new end"}));
    // "new input" was added while the Input pass was running and "new start" after its point had
    // passed, so both first appear here, each in the place its point gives it.
    EXPECT_EQ(frame(), (Lines{"new start", "A", "B", "new input", "new end"}));
}

TEST_F(SystemsTest, AFixedStepSystemAddedInOneFixedStepRunsFromTheNextFixedStep) {
    bool added = false;
    // The first fixed step calls physics alone, which registers joined; the second calls both, in
    // order of registration.
    add("physics", FramePoint::FixedStep, [this, &added] {
        if (!added) {
            added = true;
            add("joined", FramePoint::FixedStep);
        }
    });
    // 0.05 s at the default 0.02 s fixed step: two fixed steps in this frame.
    EXPECT_EQ(frame(0.05), (Lines{"physics", "physics", "joined"}));
}

// A one-shot system that arms its successor each time it runs: once per pass, never in a
// loop within one pass.
TEST_F(SystemsTest, ASystemThatReplacesItselfRunsOncePerPass) {
    int callsThisFrame = 0;
    int current = 0;
    std::function<void()> arm = [&] {
        current = engine.addSystem(FramePoint::LateFrame, [&] {
            ++callsThisFrame;
            // Must come before arm, which overwrites current with the successor's id; the other
            // way round the successor would be removed and this system would stay. The callback
            // goes on to use its captures after this call, so its closure has to survive its own
            // removal.
            engine.removeSystem(current);
            if (callsThisFrame <= 20)  // keeps a faulty loop finite
                arm();
        });
    };
    arm();
    for (int i = 0; i < 4; ++i) {
        callsThisFrame = 0;
        engine.step();
        EXPECT_EQ(callsThisFrame, 1) << "frame " << i;
    }
}

struct ThrowCase {
    std::string name;
    std::function<void()> fail;
    std::string logged;
};

TEST_F(SystemsTest, AThrowingSystemIsLoggedAndTheFrameGoesOn) {
    const ThrowCase cases[] = {
        {"standard error", [] { throw std::runtime_error("grid lost"); },
         "Engine system failed: grid lost"},
        {"other exception", [] { throw 42; }, "Engine system failed"},
    };
    // Its Update and LateUpdate lines show that component callbacks still run in a frame where a
    // system has thrown.
    GameObject::Create("Obj")->AddComponent<coretest::Recorder>(journal);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ids.clear();
        // A fresh capture per case, so the counts of 1 and 2 below start from nothing.
        LogCapture log;
        add("before", FramePoint::Input);
        add("thrower", FramePoint::Input, c.fail);
        add("after", FramePoint::Input);
        add("late", FramePoint::LateFrame);
        add("end", FramePoint::EndOfFrame);
        journal.lines.clear();
        const auto framesBefore = engine.timeState().frameCount;
        Lines expected{"before", "thrower", "after", "late", "end"};
        EXPECT_NO_THROW(EXPECT_EQ(frame(), expected));
        EXPECT_EQ(log.count(c.logged), 1u);
        EXPECT_EQ(journal.count("Obj.Update"), 1);
        EXPECT_EQ(journal.count("Obj.LateUpdate"), 1);
        // Still registered and called again; the engine keeps stepping.
        EXPECT_NO_THROW(EXPECT_EQ(frame(), expected));
        EXPECT_EQ(log.count(c.logged), 2u);
        EXPECT_EQ(engine.timeState().frameCount, framesBefore + 2);
        for (const auto& [name, id] : ids)
            engine.removeSystem(id);
    }
}

TEST_F(SystemsTest, AThrowingSystemThatRemovedItselfIsNotCalledAgain) {
    LogCapture log;
    add("A");
    add("thrower", FramePoint::Input, [this] {
        // Removal comes before the throw, so it must hold even though the callback ends by
        // exception; the second frame skips thrower and the logged count stays at 1.
        engine.removeSystem(ids["thrower"]);
        throw std::runtime_error("once");
    });
    add("B");
    EXPECT_EQ(frame(), (Lines{"A", "thrower", "B"}));
    EXPECT_EQ(frame(), (Lines{"A", "B"}));
    EXPECT_EQ(log.count("Engine system failed: once"), 1u);
    engine.removeSystem(ids["A"]);
    EXPECT_EQ(frame(), (Lines{"B"}));
}

}  // namespace
