// The animated number: timing of a change, retargets keeping the first speed, the change that
// starts at its target, bounds, the texts by type and the bound text and fill.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resources.h"

namespace {

using Type = BENumber::IncType;

// Updates until the change ends; the number of updates it took (-1 past the limit).
int updatesUntilEnd(BENumber& n, int limit = 1000) {
    // The update comes before the check, so the one that ends the change is counted. The limit
    // turns a stalled change into a failed test instead of an endless loop.
    for (int i = 1; i <= limit; ++i) {
        n.Update();
        if (!n.InChange())
            return i;
    }
    return -1;
}

TEST(BENumberTest, AChangeTakesHalfASecondAt60UpdatesPerSecond) {
    struct Case {
        double from, to;
    };
    // Long, short, rising and falling changes must all take the same time, because the speed is
    // derived from the distance.
    for (const Case c : {Case{0, 1000}, Case{1000, 0}, Case{250, 4000}, Case{3, 7}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        BENumber n(Type::VALUE, 0, 5000, c.from);
        n.ChangeTo(c.to, false);
        EXPECT_TRUE(n.InChange());
        // 15 updates at 60 per second are a quarter of a second. For 0 to 1000 the value must then
        // be 500, give or take 10.
        for (int i = 0; i < 15; ++i)
            n.Update();
        EXPECT_NEAR(n.Current(), (c.from + c.to) / 2, std::fabs(c.to - c.from) * 0.01)
            << "halfway after a quarter of a second";
        const int rest = updatesUntilEnd(n);
        // Half a second is 30 updates. One more or less is allowed because the steps are added up
        // in floating point.
        EXPECT_GE(15 + rest, 29);
        EXPECT_LE(15 + rest, 31);
        EXPECT_EQ(n.Current(), c.to) << "ends exactly on the target";
        EXPECT_FALSE(n.InChange());
    }
}

TEST(BENumberTest, ARetargetDuringAChangeKeepsTheFirstSpeed) {
    BENumber n(Type::VALUE, 0, 5000, 0);
    n.ChangeTo(1000, false);
    for (int i = 0; i < 15; ++i)
        n.Update();
    ASSERT_NEAR(n.Current(), 500, 1);
    n.ChangeTo(2000, false);
    // The speed is the distance of the first change, which is covered in half a second: 1000 means
    // about 33.3 per update. The 1500 still missing from 500 to 2000 therefore takes about 45
    // updates, not 30.
    EXPECT_DOUBLE_EQ(n.Speed(), 1000) << "the running change keeps its speed";
    const int rest = updatesUntilEnd(n);
    EXPECT_GE(rest, 44);
    EXPECT_LE(rest, 46);
    EXPECT_EQ(n.Current(), 2000);

    // ChangeDelta retargets from the target, not from the shown value.
    BENumber d(Type::VALUE, 0, 5000, 100);
    d.ChangeDelta(200);
    d.Update();
    // The target was 100 + 200 = 300, so the new one is 250. Counting from the shown value, about
    // 106.7 after one update, would give about 56.7.
    d.ChangeDelta(-50);
    EXPECT_EQ(d.Target(), 250);
    updatesUntilEnd(d);
    EXPECT_EQ(d.Current(), 250);
}

TEST(BENumberTest, AChangeStartedAtItsTargetAndRetargetedBeforeItMovesStillArrives) {
    BENumber n(Type::VALUE, 0, 5000, 300);
    n.ChangeTo(300, false);  // nothing to cover: no speed
    // A change counts as running even when it has no distance to cover, so the next call is a
    // retarget of a running change. Keeping the first speed there would keep 0 and never arrive.
    EXPECT_TRUE(n.InChange());
    n.ChangeTo(800, false);  // before the first update
    EXPECT_DOUBLE_EQ(n.Speed(), 500) << "the new distance gives the speed";
    const int updates = updatesUntilEnd(n);
    ASSERT_NE(updates, -1) << "the counter stalled";
    EXPECT_LE(updates, 31);
    EXPECT_EQ(n.Current(), 800);

    // Left alone, such a change simply ends on its first update.
    BENumber idle(Type::VALUE, 0, 10, 4);
    idle.ChangeTo(4, false);
    // Ending takes one update even without a distance, so the flag is cleared by `Update` and not
    // by `ChangeTo`.
    EXPECT_EQ(updatesUntilEnd(idle), 1);
    EXPECT_EQ(idle.Current(), 4);
}

TEST(BENumberTest, TargetsAreKeptInsideTheBounds) {
    struct Case {
        double min, max, target, expected;
    };
    // The last row has its bounds the wrong way round, and there the minimum wins: 7 between 10
    // and 3 becomes 10.
    for (const Case c : {Case{0, 5000, 7000, 5000}, Case{0, 5000, -10, 0}, Case{100, 200, 50, 100},
                         Case{0, 0, 5, 0}, Case{10, 3, 7, 10}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " to " +
                     std::to_string(c.target));
        // Starting at the minimum makes every row but the first a change without distance, which
        // still has to end.
        BENumber n(Type::VALUE, c.min, c.max, c.min);
        n.ChangeTo(c.target, false);
        EXPECT_EQ(n.Target(), c.expected);
        ASSERT_NE(updatesUntilEnd(n), -1);
        EXPECT_EQ(n.Current(), c.expected);
        // Equal bounds leave a span of 0, and a plain division by it would not be finite.
        EXPECT_TRUE(std::isfinite(n.Ratio()));
        EXPECT_TRUE(std::isfinite(n.TargetRatio()));
    }
}

TEST(BENumberTest, MaxSetKeepsTheMaximumAtLeastOne) {
    // Anything below 1, including zero and negative values, is raised to 1, while 1 and above are
    // kept as given.
    for (const auto& [value, expected] :
         {std::pair{0.0, 1.0}, std::pair{-5.0, 1.0}, std::pair{0.5, 1.0}, std::pair{1.0, 1.0},
          std::pair{2500.0, 2500.0}}) {
        BENumber n(Type::VALUE, 0, 100, 0);
        n.MaxSet(value);
        EXPECT_EQ(n.Max(), expected) << value;
    }
}

TEST(BENumberTest, TextsByType) {
    struct Case {
        Type type;
        double max, current;
        std::string text;
    };
    // Values lose their fraction instead of being rounded, so 999.9 shows 999. Times show the two
    // largest units: 3661 s is 1 h, 1 min and 1 s, and the second is dropped. When the smaller
    // unit is zero it is left out, but the space before it stays, as in "1M ".
    const Case cases[] = {
        {Type::VALUE, 5000000, 1234567, "1,234,567"},
        {Type::VALUE, 5000, 999.9, "999"},
        {Type::VALUE, 10, 0, "0"},
        {Type::VALUEwithMAX, 20000, 12500, "12,500 / 20,000"},
        {Type::VALUEwithMAX, 1, 0, "0 / 1"},
        {Type::TIME, 100000, 3661, "1H 1M"},
        {Type::TIME, 100000, 90.7, "1M 30S"},
        {Type::TIME, 100000, 60, "1M "},
        {Type::NONE, 100, 42, ""},
    };
    for (const Case& c : cases) {
        BENumber n(c.type, 0, c.max, c.current);
        EXPECT_EQ(n.ToString(), c.text) << static_cast<int>(c.type) << " " << c.current;
    }
    EXPECT_EQ(BENumber::SecToString(86400), "1D ");
    // 90000 s is one day (86400) plus 3600 s, hence one hour.
    EXPECT_EQ(BENumber::SecToString(90000), "1D 1H");
}

TEST(BENumberTest, EndClearsTheUpdateFlagOfTheCounters) {
    // The flag is static and shared by all counters, so the test sets it itself instead of relying
    // on what earlier tests left.
    KResources::b_canUpdate = true;
    BENumber n(Type::VALUE, 0, 100, 0);
    n.ChangeTo(50, false);
    n.Update();
    EXPECT_TRUE(KResources::b_canUpdate) << "still running";
    updatesUntilEnd(n);
    EXPECT_FALSE(KResources::b_canUpdate);
}

TEST(BENumberTest, BoundTextAndFillFollowTheValue) {
    engine::Engine engine;
    auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
    auto* fill = engine::GameObject::Create("Fill")->AddComponent<engine::Image>();

    BENumber n(Type::VALUEwithMAX, 200, 1200, 700);
    // Binding writes the bare value even for the type with a maximum. The " / max" part appears
    // once the number updates.
    n.AddUIText(text);
    EXPECT_EQ(text->text(), "700") << "the plain value at once";
    n.AddUIImage(fill);
    // (700 - 200) / (1200 - 200) = 0.5.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5F) << "(current - min) / (max - min)";

    n.ChangeTo(1200, false);
    for (int i = 0; i < 15; ++i)
        n.Update();
    EXPECT_EQ(text->text(), n.ToString());
    // While the number runs, the fill is the value over the maximum, without the minimum: after 15
    // updates the value is about 950, so the fill is about 0.79.
    EXPECT_NEAR(fill->fillAmount(), n.Current() / 1200, 1e-6);
    updatesUntilEnd(n);
    EXPECT_EQ(text->text(), "1,200 / 1,200");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0F);

    n.MaxSet(2400);
    EXPECT_EQ(text->text(), "1,200 / 2,400") << "a new maximum refreshes at once";
    // The value stays at 1200 and only the divisor changes: 1200 / 2400 = 0.5.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5F);

    // The second argument asks for a reset, which drops the value and its bound text and fill to 0
    // at once, before any update.
    n.ChangeTo(600, true);
    EXPECT_EQ(n.Current(), 0) << "a reset starts from 0";
    EXPECT_EQ(text->text(), "0 / 2,400");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0F);
}

TEST(BENumberTest, EmptySpansShowAnEmptyFill) {
    engine::Engine engine;
    struct Case {
        double min, max, current;
    };
    // The last row also starts outside its bounds, with 10 in a span of 0 to 0, and the fill must
    // still be empty.
    for (const Case c : {Case{0, 0, 0}, Case{50, 50, 50}, Case{0, 0, 10}}) {
        auto* fill = engine::GameObject::Create("Fill")->AddComponent<engine::Image>();
        BENumber n(Type::VALUE, c.min, c.max, c.current);
        n.AddUIImage(fill);
        EXPECT_EQ(fill->fillAmount(), 0.0F) << c.min << ".." << c.max;
        EXPECT_TRUE(std::isfinite(n.Ratio()));
        // A target one past the maximum is pulled back to it, so this runs a change over the empty
        // span and checks the fill that the updates write.
        n.ChangeTo(c.max + 1, false);
        updatesUntilEnd(n);
        EXPECT_TRUE(std::isfinite(fill->fillAmount()));
    }
}

}  // namespace
