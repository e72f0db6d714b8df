// engine::Signal and its connections: the rules every event of the client keeps, and the
// lifetimes of subscribers, connections and signals across threads.
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/core_journal.h"

namespace {

using IntSignal = engine::Signal<int>;

using coretest::Journal;

// A subscriber's hand-off object: writes its tag and the raised value.
struct Recorder {
    // Not owned: the journal has to outlive every call made through the recorder.
    Journal* journal;
    std::string tag;
    void on(int value) { journal->add(tag + std::to_string(value)); }
};

// What one case builds: the signal, the journal, recorders "a" and "b", and room for the
// connections it keeps.
struct Rig {
    IntSignal signal;
    Journal journal;
    std::shared_ptr<Recorder> a = std::make_shared<Recorder>(Recorder{&journal, "a"});
    std::shared_ptr<Recorder> b = std::make_shared<Recorder>(Recorder{&journal, "b"});
    // Declared last and so destroyed first: the subscriptions end while the signal, the journal
    // and the recorders still exist.
    std::vector<engine::Connection> kept;

    // The bound handler does not keep the recorder alive; that is the job of the shared pointer in
    // the rig. The caller must store the returned connection, since dropping it ends the
    // subscription at once.
    engine::Connection subscribeA() { return signal.subscribe(IntSignal::bind<&Recorder::on>(a)); }
    engine::Connection subscribeB() { return signal.subscribe(IntSignal::bind<&Recorder::on>(b)); }
    // Adds the signal's own answer after the handlers' lines, so the journal shows both who ran
    // and whether anyone was subscribed.
    void raise(int value) {
        const bool any = signal.raise(value);
        journal.add(any ? "raised" : "none");
    }
};

struct RuleCase {
    const char* name;
    std::function<void(Rig&)> run;
    // The complete journal, in order; an extra line fails the case just as a missing one does.
    std::vector<std::string> expected;
};

const RuleCase kRules[] = {
    {"NoSubscriberRaisesNothingAndSaysSo", [](Rig& r) { r.raise(1); }, {"none"}},
    {"OrderIsKeptAndAHandlerAddedTwiceRunsTwice",
     [](Rig& r) {
         r.kept.push_back(r.subscribeA());
         r.kept.push_back(r.subscribeB());
         r.kept.push_back(r.subscribeA());
         r.raise(1);
     },
     {"a1", "b1", "a1", "raised"}},
    {"AConnectionEndsOnlyItsOwnSubscription",
     [](Rig& r) {
         engine::Connection firstA = r.subscribeA();
         r.kept.push_back(r.subscribeB());
         r.kept.push_back(r.subscribeA());
         // Two subscriptions of the same handler exist here. Ending the first must leave the later
         // one in its place, so the raise gives b2 before a2.
         firstA.disconnect();
         r.raise(2);
     },
     {"b2", "a2", "raised"}},
    {"AConnectionEndsItsSubscriptionWhenDestroyed",
     [](Rig& r) {
         { const engine::Connection scoped = r.subscribeA(); }
         r.raise(3);
     },
     {"none"}},
    {"AMovedConnectionCarriesTheSubscription",
     [](Rig& r) {
         engine::Connection first = r.subscribeA();
         engine::Connection second = std::move(first);
         first.disconnect();  // moved from: empty, does nothing
         r.raise(4);
         second.disconnect();
         r.raise(5);
     },
     {"a4", "raised", "none"}},
    {"AssigningOverAConnectionEndsTheOldSubscription",
     [](Rig& r) {
         engine::Connection c = r.subscribeA();
         // The right side is evaluated first, so both handlers are subscribed for a moment before
         // the assignment ends the old one.
         c = r.subscribeB();
         r.raise(6);
         r.kept.push_back(std::move(c));
     },
     {"b6", "raised"}},
    {"ASubscriptionAddedDuringARaiseRunsFromTheNextRaise",
     [](Rig& r) {
         // The handler changes the signal in the middle of a raise. The raise goes on with the
         // list it started from, so b is missing for 1 and present for 2. The test on v keeps a
         // second b from being added.
         r.kept.push_back(r.signal.subscribe([&r](int v) {
             r.journal.add("x" + std::to_string(v));
             if (v == 1)
                 r.kept.push_back(r.subscribeB());
         }));
         r.raise(1);
         r.raise(2);
     },
     {"x1", "raised", "x2", "b2", "raised"}},
    {"ASubscriptionEndedDuringARaiseStillRunsInThatRaise",
     [](Rig& r) {
         // The handler needs a connection that does not exist yet when it is written. Sharing an
         // empty one lets it be filled in afterwards, before the first raise.
         auto later = std::make_shared<engine::Connection>();
         r.kept.push_back(r.signal.subscribe([&r, later](int v) {
             r.journal.add("x" + std::to_string(v));
             later->disconnect();
         }));
         *later = r.subscribeB();
         r.raise(1);
         r.raise(2);
     },
     {"x1", "b1", "raised", "x2", "raised"}},
    {"AHandlerMayEndItsOwnSubscription",
     [](Rig& r) {
         // The handler holds the connection to its own subscription. Disconnecting from inside
         // must not destroy the captures that the running call still uses.
         auto self = std::make_shared<engine::Connection>();
         *self = r.signal.subscribe([&r, self](int v) {
             r.journal.add("x" + std::to_string(v));
             self->disconnect();
         });
         r.raise(1);
         r.raise(2);
     },
     {"x1", "raised", "none"}},
    {"AHandlerMayRaiseAgain",
     [](Rig& r) {
         // The inner raise runs to its end inside the outer one. Its result is dropped, so
         // "raised" appears once, and the test on v stops the recursion after one level.
         r.kept.push_back(r.signal.subscribe([&r](int v) {
             r.journal.add("x" + std::to_string(v));
             if (v == 1)
                 r.signal.raise(2);
         }));
         r.raise(1);
     },
     {"x1", "x2", "raised"}},
    {"AWeaklyBoundTargetThatIsGoneIsSkipped",
     [](Rig& r) {
         r.kept.push_back(r.subscribeA());
         r.kept.push_back(r.signal.subscribe(IntSignal::bind<&Recorder::on>(std::weak_ptr(r.b))));
         // Drops the last owner. The subscription itself is still in the list, yet its call is
         // skipped and the journal holds a7 alone.
         r.b.reset();
         r.raise(7);
     },
     {"a7", "raised"}},
    {"ClearEndsEverySubscriptionAndItsConnectionsNeverEndALaterOne",
     [](Rig& r) {
         engine::Connection old = r.subscribeA();
         r.signal.clear();
         r.raise(8);
         engine::Connection renewed = r.subscribeA();
         // This connection's subscription went with the clear. It must not match the renewed one,
         // even though that has the same handler and the same place in the list; a9 proves it
         // survived.
         old.disconnect();
         r.raise(9);
         r.journal.add(renewed.connected() && !old.connected() ? "renewed" : "lost");
         r.kept.push_back(std::move(renewed));
     },
     {"none", "a9", "raised", "renewed"}},
    {"ABagEndsAllItsSubscriptionsWhenCleared",
     [](Rig& r) {
         engine::Connections bag;
         bag += r.subscribeA();
         bag.add(r.subscribeB());
         r.raise(1);
         bag.clear();
         r.raise(2);
         bag += r.subscribeB();  // usable again after a clear
         r.raise(3);
     },
     {"a1", "b1", "raised", "none", "b3", "raised"}},
    {"AnEmptyHandlerSubscribesNothing",
     [](Rig& r) {
         // An empty handler is turned away at subscription, so a raise cannot reach it and reports
         // that nobody is subscribed.
         const engine::Connection c = r.signal.subscribe(IntSignal::Handler());
         r.journal.add(c.connected() ? "connected" : "empty");
         r.raise(1);
     },
     {"empty", "none"}},
};

// GoogleTest finds this overload by its name and prints the case by its title when a test fails,
// instead of dumping the bytes of the struct.
void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

class SignalRules : public ::testing::TestWithParam<RuleCase> {};

// Every case gets a fresh rig, so no subscription or journal line carries over from another.
TEST_P(SignalRules, Hold) {
    Rig rig;
    GetParam().run(rig);
    EXPECT_EQ(rig.journal.lines, GetParam().expected);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Signal, SignalRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

// What a handler holds (its captures) is released when its subscription ends: at once when no
// raise is running, and when the raise ends when it ends during one.
TEST(Signal, AnEndedHandlersCapturesAreReleasedOnceNoRaiseReadsThem) {
    IntSignal signal;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    engine::Connection quiet = signal.subscribe([held](int) {});
    // Leaves the handler's capture as the sole owner, so the weak pointer tells exactly when the
    // handler is destroyed.
    held.reset();
    quiet.disconnect();
    EXPECT_TRUE(watch.expired()) << "ended while no raise ran";

    held = std::make_shared<int>(0);
    const std::weak_ptr<int> watchLater = held;
    auto during = std::make_shared<engine::Connection>();
    bool stillHeldInRaise = false;
    // Subscribed before the handler it ends, so it has its turn first and can look at the captures
    // while the raise is still going through its list.
    const engine::Connection ender = signal.subscribe([&](int) {
        during->disconnect();
        stillHeldInRaise = !watchLater.expired();
    });
    *during = signal.subscribe([held](int) {});
    held.reset();
    EXPECT_TRUE(signal.raise(1));
    EXPECT_TRUE(stillHeldInRaise) << "the raise still reads the list holding it";
    EXPECT_TRUE(watchLater.expired()) << "released when the raise ended";
}

// A handler may destroy the signal that is calling it; the raise finishes with the list it read.
TEST(Signal, AHandlerMayDestroyTheSignalThatCallsIt) {
    auto signal = std::make_unique<IntSignal>();
    std::vector<std::string> journal;
    const engine::Connection first = signal->subscribe([&](int v) {
        journal.push_back("first" + std::to_string(v));
        // Destroys the signal in the middle of its raise. The second handler still runs and the
        // raise still returns true, so from here on the raise may not depend on the signal object.
        signal.reset();
    });
    const engine::Connection second =
        signal->subscribe([&](int v) { journal.push_back("second" + std::to_string(v)); });
    EXPECT_TRUE(signal->raise(1));
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"first1", "second1"}));
    EXPECT_FALSE(first.connected());
}

TEST(Signal, ConnectionsMayOutliveTheirSignal) {
    // Both are declared outside the inner block, so the signal is destroyed while they still refer
    // to it. They must then report no connection, and ending them again must do nothing.
    engine::Connection single;
    engine::Connections bag;
    {
        engine::Signal<const std::string&> signal;
        single = signal.subscribe([](const std::string&) {});
        bag += signal.subscribe([](const std::string&) {});
        EXPECT_TRUE(single.connected());
        EXPECT_EQ(signal.subscriberCount(), 2U);
    }
    EXPECT_FALSE(single.connected());
    single.disconnect();
    bag.clear();
    EXPECT_TRUE(bag.empty());
}

// A component as the client writes them: it owns a hand-off object, binds it weakly and keeps
// its subscriptions in a bag; the hand-off counts into a counter outside both.
struct Listener {
    struct Handoff {
        std::atomic<int>* calls;
        void on(int) { calls->fetch_add(1); }
    };
    // The bag is declared after the hand-off and is therefore destroyed before it: the
    // subscription ends first, then the hand-off loses its owner.
    Listener(IntSignal& signal, std::atomic<int>* calls)
        : handoff(std::make_shared<Handoff>(Handoff{calls})) {
        events += signal.subscribe(IntSignal::bind<&Handoff::on>(handoff));
    }
    std::shared_ptr<Handoff> handoff;
    engine::Connections events;
};

TEST(Signal, AListenerDestroyedByAnEarlierHandlerOfTheSameRaiseIsNotCalled) {
    IntSignal signal;
    std::atomic<int> victimCalls{0};
    std::unique_ptr<Listener> victim;
    int killerCalls = 0;
    // Subscribed ahead of the victim, so it runs first. The raise's list still holds the victim's
    // handler after the reset, but the weak binding finds the hand-off gone and skips the call. A
    // plain handler ended at this point would still have run.
    const engine::Connection killer = signal.subscribe([&](int) {
        ++killerCalls;
        victim.reset();
    });
    victim = std::make_unique<Listener>(signal, &victimCalls);
    ASSERT_EQ(signal.subscriberCount(), 2U);

    EXPECT_TRUE(signal.raise(1));
    EXPECT_EQ(victimCalls.load(), 0) << "destroyed before its turn in the list read";
    EXPECT_EQ(signal.subscriberCount(), 1U) << "its bag ended its subscription";
    EXPECT_TRUE(signal.raise(2));
    EXPECT_EQ(killerCalls, 2);
    EXPECT_EQ(victimCalls.load(), 0);
}

TEST(Signal, AListenerDestroyedWhileAnotherThreadRaisesIsNeverCalledAfterItsCallEnds) {
    IntSignal signal;
    std::atomic<bool> stop{false};
    std::atomic<long> raises{0};
    // The counter goes up after a raise has returned, so the main thread can tell when whole
    // raises have passed.
    std::thread raiser([&] {
        while (!stop.load()) {
            signal.raise(1);
            raises.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        std::atomic<int> calls{0};
        auto listener = std::make_unique<Listener>(signal, &calls);
        std::weak_ptr<Listener::Handoff> handoff = listener->handoff;
        // Let some raises reach it on the other thread, then destroy it here.
        const long seen = raises.load();
        // Waits for two, because the first one counted may have begun before the listener
        // subscribed. The second began after the first ended, and so read a list with the listener
        // in it.
        while (raises.load() < seen + 2)
            std::this_thread::yield();
        listener.reset();
        // A call already running keeps the hand-off alive until it returns; none starts after.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The time limit keeps a hand-off that is still held from hanging the test; the assertion
        // below then reports it.
        while (!handoff.expired() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(handoff.expired()) << "nothing holds the hand-off beyond a running call";
        const int settled = calls.load();
        const long after = raises.load();
        // Again two raises, so that at least one began after the count was taken and would show a
        // late call.
        while (raises.load() < after + 2)
            std::this_thread::yield();
        ASSERT_EQ(calls.load(), settled) << "called after it was destroyed, round " << i;
    }
    stop = true;
    // Joined before the locals go out of scope, because the thread uses the signal and both
    // atomics by reference.
    raiser.join();
    EXPECT_FALSE(signal.hasSubscribers());
}

TEST(Signal, SubscribingEndingAndClearingFromManyThreadsWhileRaising) {
    IntSignal signal;
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::thread raiser([&] {
        while (!stop.load())
            signal.raise(1);
    });
    std::vector<std::thread> subscribers;
    for (int t = 0; t < 3; ++t) {
        subscribers.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                engine::Connection c = signal.subscribe([&](int) { calls.fetch_add(1); });
                engine::Connections bag;
                bag += signal.subscribe([&](int) { calls.fetch_add(1); });
                // Six times per thread this also ends subscriptions of the other threads, so their
                // own disconnects and bags often meet one that is already gone. That must be
                // harmless and must not hit a newer subscription.
                if (i % 50 == 0)
                    signal.clear();
                c.disconnect();
            }
        });
    }
    for (auto& t : subscribers)
        t.join();
    stop = true;
    raiser.join();
    // Connections and bags have gone out of scope in all threads by now, so anything left in the
    // signal would be a subscription that was lost in a race.
    EXPECT_FALSE(signal.hasSubscribers()) << "every connection ended its own subscription";
}

// Lists replaced while raises run on several threads are kept only as long as a raise may
// read them: once the raises have ended, the next raise (or change) releases every one, and
// with them what the ended handlers held.
TEST(Signal, RaisesOnManyThreadsKeepNothingOfEndedHandlersOnceTheyEnd) {
    IntSignal signal;
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::vector<std::thread> raisers;
    for (int t = 0; t < 2; ++t) {
        raisers.emplace_back([&] {
            while (!stop.load())
                signal.raise(1);
        });
    }
    std::vector<std::thread> changers;
    for (int t = 0; t < 2; ++t) {
        // The token is copied into the thread's closure and from there into each handler. Once the
        // threads are joined, only a handler still kept in some list could hold it.
        changers.emplace_back([&signal, &calls, held = token] {
            for (int i = 0; i < 300; ++i) {
                engine::Connection c =
                    signal.subscribe([&calls, held](int) { calls.fetch_add(1); });
                // Gives the raising threads a chance to pick up a list with this handler before
                // the connection ends with the pass.
                if (i % 3 == 0)
                    std::this_thread::yield();
            }
        });
    }
    token.reset();
    for (auto& t : changers)
        t.join();
    stop = true;
    for (auto& t : raisers)
        t.join();
    // This call does two jobs: it shows that the signal is empty, and it is the next raise that
    // releases the replaced lists. The check of the weak pointer has to come after it.
    EXPECT_FALSE(signal.raise(2)) << "every subscription ended";
    EXPECT_TRUE(watch.expired()) << "a replaced list still holds an ended handler";
}

}  // namespace
