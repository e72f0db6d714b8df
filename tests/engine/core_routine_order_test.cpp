// The order in which routines resume, the frame a frame wait resumes in wherever it was armed,
// and routines that end or are stopped in the middle of the routine list.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core_recorder.h"

using namespace engine;
using coretest::Host;
using coretest::Journal;
using Lines = std::vector<std::string>;

namespace {

class RoutineOrderTest : public ::testing::Test {
  protected:
    Journal journal;
    Engine engine;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
};

Routine Named(Journal& j, std::string name, wait::Request w) {
    for (int i = 1; i <= 2; ++i) {
        co_await wait::Request(w);
        j.add(name + std::to_string(i));
    }
}

Routine NamedAny(Journal& j, std::string name) {
    for (int i = 1; i <= 2; ++i) {
        co_await wait::any(wait::frame(), wait::seconds(100));
        j.add(name + std::to_string(i));
    }
}

Routine NamedFrames(Journal& j, std::string name) {
    for (int i = 1; i <= 2; ++i) {
        co_await wait::frame();
        j.add(name + std::to_string(i));
    }
}

bool Always() {
    return true;
}

// Frame waits of every form between waits of other kinds that are all satisfied at the
// per-frame point: one pass resumes them in the order they were started.
TEST_F(RoutineOrderTest, OnePassResumesInStartOrderWhateverTheWait) {
    host->StartCoroutine(Named(journal, "seconds", wait::seconds(0)));
    host->StartCoroutine(NamedFrames(journal, "frame"));
    host->StartCoroutine(Named(journal, "until", wait::until(Always)));
    host->StartCoroutine(NamedAny(journal, "any"));
    host->StartCoroutine(Named(journal, "request", wait::frame()));
    host->StartCoroutine(Named(journal, "realtime", wait::realtime(0)));
    host->StartCoroutine(NamedFrames(journal, "frame again"));
    const Lines first = {"seconds1", "frame1",    "until1",      "any1",
                         "request1", "realtime1", "frame again1"};
    engine.step();
    EXPECT_EQ(journal.lines, first);
    engine.step();
    Lines both = first;
    for (const char* name :
         {"seconds", "frame", "until", "any", "request", "realtime", "frame again"})
        both.push_back(std::string(name) + "2");
    EXPECT_EQ(journal.lines, both);
}

// A routine started during a pass is not resumed by that pass, and one resumed in the middle
// of a pass (its awaited routine ended) that then waits a frame waits for the next frame, even
// though the pass has yet to reach it.
TEST_F(RoutineOrderTest, RoutinesStartedOrResumedDuringAPassWaitForTheNextFrame) {
    auto late = [](Journal& j) -> Routine {
        j.add("late start");
        co_await wait::frame();
        j.add("late next");
    };
    auto child = [&](Journal& j) -> Routine {
        co_await wait::frame();
        host->StartCoroutine(late(j));
        j.add("child ends");
    };
    RoutineHandle c = host->StartCoroutine(child(journal));
    host->StartCoroutine([](Journal& j, RoutineHandle awaited) -> Routine {
        co_await awaited;
        j.add("parent after child");
        co_await wait::frame();
        j.add("parent next");
    }(journal, c));
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"late start", "child ends", "parent after child"}));
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"late start", "child ends", "parent after child", "parent next",
                                    "late next"}));
}

// Wherever in a frame a routine waits on wait::frame(), it goes on at the per-frame point of
// the next frame (frames of 1/60 s, first fixed step in frame 2).
TEST(RoutineFrameWait, ArmedAnywhereInAFrameResumesInTheNextFrame) {
    struct Armed {
        int armedIn = -1;
        int resumedIn = -1;
    };
    // Each case starts a routine that records the frame it waits a frame in and the frame it
    // goes on in.
    using Start = std::function<void(Host&, Armed&)>;
    auto frameAfter = [](Armed& a) -> Routine {
        a.armedIn = Time::frameCount();
        co_await wait::frame();
        a.resumedIn = Time::frameCount();
    };
    struct Case {
        const char* name;
        Start start;
        int armedIn;
    };
    const std::vector<Case> cases = {
        {"started before the first frame",
         [&](Host& h, Armed& a) { h.StartCoroutine(frameAfter(a)); }, 0},
        {"after a fixed step",
         [&](Host& h, Armed& a) {
             h.StartCoroutine([](Armed& out, decltype(frameAfter)& next) -> Routine {
                 co_await wait::fixedStep();
                 co_await next(out);
             }(a, frameAfter));
         },
         2},
        {"after the end of a frame",
         [&](Host& h, Armed& a) {
             h.StartCoroutine([](Armed& out, decltype(frameAfter)& next) -> Routine {
                 co_await wait::frame();
                 co_await wait::endOfFrame();
                 co_await next(out);
             }(a, frameAfter));
         },
         1},
        {"after seconds at the per-frame point",
         [&](Host& h, Armed& a) {
             h.StartCoroutine([](Armed& out, decltype(frameAfter)& next) -> Routine {
                 co_await wait::seconds(0.05);
                 co_await next(out);
             }(a, frameAfter));
         },
         3},
        {"after a nested routine ended in the pass",
         [&](Host& h, Armed& a) {
             h.StartCoroutine([](Armed& out, decltype(frameAfter)& next) -> Routine {
                 co_await [](int frames) -> Routine {
                     for (int i = 0; i < frames; ++i)
                         co_await wait::frame();
                 }(2);
                 co_await next(out);
             }(a, frameAfter));
         },
         2},
        {"after a wait::any at the end of a frame",
         [&](Host& h, Armed& a) {
             h.StartCoroutine([](Armed& out, decltype(frameAfter)& next) -> Routine {
                 co_await wait::any(wait::endOfFrame(), wait::seconds(100));
                 co_await next(out);
             }(a, frameAfter));
         },
         1},
    };
    for (const auto& c : cases) {
        Engine engine;
        Host* host = GameObject::Create("Host")->AddComponent<Host>();
        Armed armed;
        c.start(*host, armed);
        for (int f = 0; f < 6 && armed.resumedIn < 0; ++f)
            engine.step();
        EXPECT_EQ(armed.armedIn, c.armedIn) << c.name;
        EXPECT_EQ(armed.resumedIn, c.armedIn + 1) << c.name;
    }
}

// A frame wait armed from a component's Update, and the waiter of a routine stopped there:
// the waiter goes on at that frame's per-frame point, its next frame wait in the frame after.
TEST(RoutineFrameWait, ArmedDuringUpdateAndAfterAStoppedRoutine) {
    struct Starter : Component {
        Journal* j = nullptr;
        RoutineHandle endless;
        void Update() override {
            if (Time::frameCount() == 1) {
                StartCoroutine([](Journal& jj) -> Routine {
                    co_await wait::frame();
                    jj.add("started in update: " + std::to_string(Time::frameCount()));
                }(*j));
            }
            if (Time::frameCount() == 2)
                StopCoroutine(endless);
        }
    };
    Engine engine;
    Journal journal;
    Starter* s = GameObject::Create("S")->AddComponent<Starter>();
    s->j = &journal;
    s->endless = s->StartCoroutine([]() -> Routine {
        while (true)
            co_await wait::frame();
    }());
    s->StartCoroutine([](Journal& jj, RoutineHandle awaited) -> Routine {
        co_await awaited;
        jj.add("waiter: " + std::to_string(Time::frameCount()));
        co_await wait::frame();
        jj.add("waiter next: " + std::to_string(Time::frameCount()));
    }(journal, s->endless));
    engine.run(4);
    // Both go on in frame 2's pass, in the order they were started.
    EXPECT_EQ(journal.lines, (Lines{"waiter: 2", "started in update: 2", "waiter next: 3"}));
}

Routine Ticker(Journal& j, int id) {
    while (true) {
        co_await wait::frame();
        j.add(std::to_string(id));
    }
}

// Routines stopped in the middle of the list are dropped from it; the ones left keep their
// order, and each handle still stops its own routine. A routine stopped during a pass by one
// before it in the list is not resumed by that pass.
TEST_F(RoutineOrderTest, StoppedRoutinesLeaveTheListAndTheRestKeepOrderAndHandles) {
    std::vector<RoutineHandle> h(6);
    // Routine 0 stops routine 4 in the third frame, before the pass reaches 4.
    h[0] = host->StartCoroutine(
        [](Journal& j, Host& owner, std::vector<RoutineHandle>& all) -> Routine {
            for (int frame = 1;; ++frame) {
                co_await wait::frame();
                j.add("0");
                if (frame == 3)
                    owner.StopCoroutine(all[4]);
            }
        }(journal, *host, h));
    for (int i = 1; i < 6; ++i)
        h[i] = host->StartCoroutine(Ticker(journal, i));
    host->StopCoroutine(h[1]);
    host->StopCoroutine(h[3]);
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"0", "2", "4", "5"}));

    journal.lines.clear();
    host->StopCoroutine(h[5]);
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"0", "2", "4"}));

    journal.lines.clear();
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"0", "2"}));

    journal.lines.clear();
    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"0", "2"}));
    for (int i : {0, 2})
        EXPECT_TRUE(h[i].running()) << i;
    for (int i : {1, 3, 4, 5})
        EXPECT_TRUE(h[i].stopped()) << i;
}

}  // namespace
