/*
 * Pins down how kevent::Event treats its list of handlers. A handler is found again by its target
 * and method, not by the object that bind returned, so binding the same pair twice gives two
 * handles that stand for one handler. The tests go from order and duplicates on one thread,
 * through changes made inside a raise, to raises racing with the destruction of targets.
 */
#include "client/events/kevent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using IntEvent = kevent::Event<int>;

struct Recorder {
    std::vector<std::string>* out;
    void first(int v) { out->push_back("first" + std::to_string(v)); }
    void second(int v) { out->push_back("second" + std::to_string(v)); }
};

TEST(KEvent, OrderDoubleSubscriptionAndLastMatchRemoval) {
    std::vector<std::string> calls;
    auto rec = std::make_shared<Recorder>(Recorder{&calls});
    IntEvent e;
    EXPECT_FALSE(e.raise(1)) << "no subscriber: nothing raised";

    // The first method goes in twice, around the second, so the later removal can show which of
    // the two entries goes.
    e.subscribe(IntEvent::bind<&Recorder::first>(rec));
    e.subscribe(IntEvent::bind<&Recorder::second>(rec));
    e.subscribe(IntEvent::bind<&Recorder::first>(rec));
    EXPECT_TRUE(e.raise(7));
    EXPECT_EQ(calls, (std::vector<std::string>{"first7", "second7", "first7"}));

    calls.clear();
    // Removing "first" takes the last occurrence: the order of the rest stays.
    EXPECT_TRUE(e.unsubscribe(IntEvent::bind<&Recorder::first>(rec)));
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "second2"}));

    // Same method on another target is another handler.
    auto other = std::make_shared<Recorder>(Recorder{&calls});
    EXPECT_FALSE(e.unsubscribe(IntEvent::bind<&Recorder::second>(other)));
    EXPECT_EQ(e.subscriberCount(), 2u);
    e.clear();
    EXPECT_FALSE(e.hasSubscribers());
}

TEST(KEvent, ChangesDuringARaiseTakeEffectAtTheNextRaise) {
    IntEvent e;
    int lateCalls = 0;
    // Lambdas have no target object, so the addresses of two locals serve as distinct identities.
    // The handler removes itself through selfKey alone.
    kevent::HandlerKey lateKey{&lateCalls, nullptr};
    kevent::HandlerKey selfKey{&e, nullptr};
    e.subscribe(IntEvent::make(selfKey, [&](int) {
        e.subscribe(IntEvent::make(lateKey, [&](int) { ++lateCalls; }));
        e.unsubscribe(selfKey);
    }));
    // This raise runs over the list as it began: the handler added meanwhile stays silent. The
    // next raise finds that handler alone and counts to 1.
    e.raise(0);
    EXPECT_EQ(lateCalls, 0);
    e.raise(0);
    EXPECT_EQ(lateCalls, 1);
}

TEST(KEvent, TargetDestroyedWhileRaisingOnAnotherThreadIsSafe) {
    struct Target {
        std::atomic<int> hits{0};
        void on(int) { ++hits; }
    };
    IntEvent e;
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        while (!stop)
            e.raise(1);
    });
    for (int i = 0; i < 200; ++i) {
        auto t = std::make_shared<Target>();
        auto h = IntEvent::bind<&Target::on>(t);
        e.subscribe(h);
        e.unsubscribe(h);
        t.reset();  // the raiser may still hold the old list: the weak handle keeps this safe
    }
    stop = true;
    raiser.join();
    EXPECT_FALSE(e.hasSubscribers());
}

}  // namespace
