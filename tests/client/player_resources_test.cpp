// The player's experience and resources as one published record: a reader on another thread
// only ever sees all fields of one update together, and the record is never missing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/player/kplayer_data.h"

namespace {

// Every field follows from n, so a record mixing two updates breaks the relation.
KPlayerResources resourcesOf(int n) {
    KPlayerResources r;
    r.f_currentXP = static_cast<float>(n);
    r.f_maxXP = static_cast<float>(n) + 0.5F;
    r.i_level = n;
    r.i_attackCost = n * 3;
    r.i_gold = n;
    r.i_gold_max = n + 1;
    r.i_wood = n + 2;
    r.i_wood_max = n + 3;
    r.i_iron = n + 4;
    r.i_iron_max = n + 5;
    r.i_stone = n + 6;
    r.i_stone_max = n + 7;
    r.i_gem = -n;
    return r;
}

bool consistent(const KPlayerResources& r) {
    const int n = r.i_level;
    return r.f_currentXP == static_cast<float>(n) && r.f_maxXP == static_cast<float>(n) + 0.5F &&
           r.i_attackCost == n * 3 && r.i_gold == n && r.i_gold_max == n + 1 && r.i_wood == n + 2 &&
           r.i_wood_max == n + 3 && r.i_iron == n + 4 && r.i_iron_max == n + 5 &&
           r.i_stone == n + 6 && r.i_stone_max == n + 7 && r.i_gem == -n;
}

class PlayerResources : public ::testing::Test {
  protected:
    void SetUp() override { KPlayerData::resetForTests(); }
    void TearDown() override { KPlayerData::resetForTests(); }
};

TEST_F(PlayerResources, StartAsTheStartValuesAndAreNeverMissing) {
    const auto start = KPlayerData::resources.get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->i_level, 0);
    EXPECT_EQ(start->i_gold, 0);
    EXPECT_EQ(start->i_gem, 0);
    EXPECT_EQ(start->f_maxXP, 0.0F);

    KPlayerData::resources.set(resourcesOf(4));
    KPlayerData::resetForTests();
    ASSERT_NE(KPlayerData::resources.get(), nullptr);
    EXPECT_EQ(KPlayerData::resources.get()->i_gold, 0);
}

TEST_F(PlayerResources, AReaderOnAnotherThreadSeesOnlyWholeUpdates) {
    constexpr int kUpdates = 20000;
    KPlayerData::resources.set(resourcesOf(0));
    std::atomic<bool> done{false};
    // The receive thread's part: every update writes all fields at once, the even ones as a
    // whole record, the odd ones as a changed copy of the current one.
    std::thread writer([&] {
        for (int n = 1; n <= kUpdates; ++n) {
            if (n % 2 == 0) {
                KPlayerData::resources.set(resourcesOf(n));
            } else {
                KPlayerData::resources.update([n](const KPlayerResources& current) {
                    KPlayerResources next = resourcesOf(n);
                    next.i_attackCost = current.i_attackCost + 3;  // n * 3 again
                    return next;
                });
            }
        }
        done = true;
    });
    // The main thread's part: the counters read while the updates come in.
    int last = 0;
    long reads = 0;
    bool allConsistent = true;
    while (!done.load() || reads == 0) {
        const auto r = KPlayerData::resources.get();
        ++reads;
        if (!consistent(*r)) {
            allConsistent = false;
            break;
        }
        if (r->i_level < last) {
            allConsistent = false;
            break;
        }
        last = r->i_level;
    }
    writer.join();
    EXPECT_TRUE(allConsistent) << "a record mixed two updates, or went back, at level " << last;
    const auto final = KPlayerData::resources.get();
    EXPECT_TRUE(consistent(*final));
    EXPECT_EQ(final->i_level, kUpdates);
}

TEST_F(PlayerResources, AnUpdateChangesOneFieldAndKeepsTheOthers) {
    KPlayerData::resources.set(resourcesOf(9));
    const auto before = KPlayerData::resources.get();
    const auto after = KPlayerData::resources.update([](const KPlayerResources& current) {
        KPlayerResources next = current;
        next.i_gem = 500;
        return next;
    });
    EXPECT_EQ(after->i_gem, 500);
    EXPECT_EQ(after->i_gold, 9);
    EXPECT_EQ(after->i_stone_max, 16);
    EXPECT_EQ(KPlayerData::resources.get(), after);
    EXPECT_EQ(before->i_gem, -9) << "a held record does not change";
}

}  // namespace
