/*
 * Counts a map's buildings out one pass at a time and reports the end once.
 */
#include "base/town/town_loading.h"

void TownLoading::begin(std::size_t count) {
    count_ = count;
    next_ = 0;
    active_ = true;
}

TownLoadStep TownLoading::next() {
    TownLoadStep step;
    if (!active_)
        return step;
    if (next_ < count_) {
        step.kind = TownLoadStep::Kind::Add;
        step.index = next_++;
        // Uses next_ after its increment: with 4 buildings the fills are 0.25, 0.5, 0.75 and 1.
        // The count cannot be zero inside this branch.
        step.fill = static_cast<float>(next_) / static_cast<float>(count_);
        return step;
    }
    active_ = false;
    step.kind = TownLoadStep::Kind::Complete;
    step.fill = 1.0f;
    return step;
}
