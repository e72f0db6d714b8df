// The town's load pace: one building per pass of the load flag with the fill bar at the number
// added over the total, one completion after the last building (at once for an empty base),
// and nothing for passes outside a load.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/town/town_loading.h"

namespace {

using Kind = TownLoadStep::Kind;

struct LoadCase {
    const char* name;
    std::size_t buildings;
};

const LoadCase kLoads[] = {
    {"an_empty_base", 0},
    {"one_building", 1},
    {"a_few_buildings", 3},
    {"a_base_of_400", 400},
};

class TownLoadPace : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TownLoadPace, AddsEachBuildingOnceInOrderThenCompletesOnce) {
    const std::size_t n = GetParam().buildings;
    TownLoading loading;
    EXPECT_EQ(loading.next().kind, Kind::Nothing) << "no map yet";
    loading.begin(n);
    ASSERT_TRUE(loading.loading());

    std::vector<std::size_t> added;
    int completions = 0;
    // More passes than the load needs: the extra ones must do nothing.
    for (std::size_t pass = 0; pass < n + 5; ++pass) {
        const TownLoadStep step = loading.next();
        if (step.kind == Kind::Add) {
            EXPECT_EQ(completions, 0) << "nothing is added after the completion";
            added.push_back(step.index);
            EXPECT_FLOAT_EQ(step.fill, static_cast<float>(added.size()) / static_cast<float>(n));
        } else if (step.kind == Kind::Complete) {
            ++completions;
            EXPECT_EQ(pass, n) << "the pass after the last building completes";
            EXPECT_FALSE(loading.loading());
        }
    }
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(added.size(), n);
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(added[i], i);
    EXPECT_EQ(loading.added(), n);
}

INSTANTIATE_TEST_SUITE_P(Cases, TownLoadPace, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TownLoadPace, ANewMapStartsOverFromItsFirstBuilding) {
    TownLoading loading;
    loading.begin(3);
    loading.next();
    loading.next();
    loading.begin(2);
    const TownLoadStep first = loading.next();
    EXPECT_EQ(first.kind, Kind::Add);
    EXPECT_EQ(first.index, 0u);
    EXPECT_FLOAT_EQ(first.fill, 0.5f);
    EXPECT_EQ(loading.next().index, 1u);
    EXPECT_EQ(loading.next().kind, Kind::Complete);
}

}  // namespace
