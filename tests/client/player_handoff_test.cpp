/*
 * Checks the ways data and calls cross from a receive thread to the main thread. Published hands
 * out shared records that are replaced as a whole, Guarded hands out copies, and Hook forwards a
 * call to whichever function is installed at that moment. GridHook adds a queue: a post from
 * another thread waits for the engine's next step and looks up the installed function only then.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/player/published.h"
#include "engine/core/engine.h"

namespace {

// Two fields that a complete record always holds equal.
struct Pair {
    int a = 0;
    int b = 0;
    std::string text;
};

TEST(PlayerHandoff, AReaderOnlyEverSeesCompleteRecords) {
    Published<Pair> slot;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Counting from 1 gives each record its own number, so the reader can check both that a
        // record is whole and that it is not older than the one before.
        for (int i = 1; i <= 5000; ++i)
            slot.emplace(Pair{i, i, std::to_string(i)});
        done = true;
    });
    int last = 0;
    long reads = 0;
    // The writer may finish before the first pass, so the loop also runs until one read has been
    // made. A null slot just means the writer has not published yet.
    while (!done || reads == 0) {
        auto p = slot.get();
        ++reads;
        if (!p)
            continue;
        ASSERT_EQ(p->a, p->b);
        ASSERT_EQ(p->text, std::to_string(p->a));
        ASSERT_GE(p->a, last) << "records published in order are read in order";
        last = p->a;
    }
    writer.join();
    EXPECT_EQ(slot.get()->a, 5000);
}

TEST(PlayerHandoff, AHeldRecordStaysValidAfterTheSlotMovesOn) {
    Published<std::vector<int>> slot;
    slot.emplace({1, 2, 3});
    // The held pointer shares ownership of the record. Replacing and then resetting the slot gives
    // up only the slot's own share, so the three numbers stay readable.
    auto held = slot.get();
    slot.emplace({9});
    slot.reset();
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_FALSE(slot.has());
    EXPECT_EQ(*held, (std::vector<int>{1, 2, 3}));
}

TEST(PlayerHandoff, UpdatesFromSeveralThreadsAreNeverLost) {
    Published<Pair> slot;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Each change builds on the record it is given, so two threads starting from the same
            // record would lose one count. 4 threads with 500 changes each must end at exactly
            // 2000. The first change finds no record and starts from a zero Pair.
            for (int i = 0; i < kEach; ++i)
                slot.update([](const std::shared_ptr<const Pair>& current) {
                    Pair next = current ? *current : Pair{};
                    ++next.a;
                    ++next.b;
                    return std::make_shared<const Pair>(next);
                });
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(slot.get()->a, kThreads * kEach);
    EXPECT_EQ(slot.get()->b, kThreads * kEach);
}

TEST(PlayerHandoff, GuardedTextIsCopiedWhole) {
    Guarded<std::string> text;
    const std::string longA(200, 'a');
    const std::string longB(300, 'b');
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The two texts differ in letter and length, so a copy taken halfway through an assignment
        // would match neither. An empty text is allowed because the reader may come before the
        // first assignment.
        for (int i = 0; i < 3000; ++i)
            text = (i % 2 ? longA : longB);
        done = true;
    });
    while (!done) {
        const std::string seen = text;
        ASSERT_TRUE(seen.empty() || seen == longA || seen == longB);
    }
    writer.join();
}

TEST(PlayerHandoff, TheQuestCountLivesWithThePlayerState) {
    KPlayerData::resetForTests();
    std::thread receive([] {
        // Both threads increment the same counter at once, 100 times each. An increment that was
        // not atomic could end below 200.
        for (int i = 0; i < 100; ++i)
            ++KPlayerData::i_questFinishedCount;
    });
    for (int i = 0; i < 100; ++i)
        ++KPlayerData::i_questFinishedCount;
    receive.join();
    EXPECT_EQ(KPlayerData::i_questFinishedCount, 200);
    KPlayerData::resetForTests();
}

TEST(PlayerHooks, CallsReachOnlyAnInstalledFunctionAndStaleOwnersCannotClearANewOne) {
    Hook<int> hook;
    EXPECT_FALSE(hook.call(1));
    int first = 0;
    int second = 0;
    // Installing returns a token that names this installation. The second install replaces the
    // first, so the old token no longer matches and clearIf must leave the new function in place:
    // call(2) adds to first, call(3) to second.
    const void* oldToken = hook.install([&](int v) { first += v; });
    EXPECT_TRUE(hook.call(2));
    const void* newToken = hook.install([&](int v) { second += v; });
    EXPECT_FALSE(hook.clearIf(oldToken));
    EXPECT_TRUE(hook.call(3));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    EXPECT_TRUE(hook.clearIf(newToken));
    EXPECT_FALSE(hook.installed());
    EXPECT_FALSE(hook.call(4));
    EXPECT_EQ(second, 3);
}

TEST(PlayerHooks, AHookReplacedWhileACallRunsFinishesThatCall) {
    Hook<> hook;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<int> oldCalls{0};
    // The function stays inside its call until release is set, and entered tells the test that the
    // call has begun. Without that signal the clear below could come before the call, and the
    // function would never run.
    hook.install([&] {
        entered = true;
        while (!release)
            std::this_thread::yield();
        ++oldCalls;
    });
    std::thread caller([&] { hook.call(); });
    while (!entered)
        std::this_thread::yield();
    hook.clear();  // must not wait for the running call
    EXPECT_FALSE(hook.installed());
    release = true;
    caller.join();
    EXPECT_EQ(oldCalls, 1);
}

TEST(PlayerHooks, AProductionMilestoneReachesTheGridOnTheMainThreadAtTheNextFrame) {
    // The hook is static and outlives a test, so this starts from a known state. The post that
    // follows must fail because no engine exists yet.
    GridHook::productionMilestone.clear();
    EXPECT_FALSE(GridHook::postProductionMilestone("b1", true)) << "no engine, nothing queued";

    engine::Engine eng;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, bool>> seen;
    bool onMain = true;
    const void* token =
        GridHook::productionMilestone.install([&](const std::string& id, bool full) {
            // The list needs no lock: the function runs inside eng.step() on the thread that also
            // reads the list.
            onMain = onMain && std::this_thread::get_id() == mainThread;
            seen.emplace_back(id, full);
        });
    std::thread receive([] {
        EXPECT_TRUE(GridHook::postProductionMilestone("b1", true));
        EXPECT_TRUE(GridHook::postProductionMilestone("b2", false));
    });
    // Joining first makes sure both posts are queued, so an empty list here proves they were held
    // back and not merely late.
    receive.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs on the receive thread";
    eng.step();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0], (std::pair<std::string, bool>{"b1", true}));
    EXPECT_EQ(seen[1], (std::pair<std::string, bool>{"b2", false}));
    EXPECT_TRUE(onMain);

    // The grid went away before the queued call ran: nothing happens.
    EXPECT_TRUE(GridHook::postProductionMilestone("b3", true));
    GridHook::productionMilestone.clearIf(token);
    eng.step();
    EXPECT_EQ(seen.size(), 2U);
}

}  // namespace
