#pragma once
// TownLoading: the pace at which the town puts the player's base on the grid. A user map of n
// buildings begins a load; then each pass of the load flag (SceneTown::b_canLoadNextUserBuilding,
// set once the base is ready and again whenever a building model has loaded) adds the next
// building and sets the fill bar to the number added over n, and the pass after the last
// building completes the load, once. An empty map completes on its first pass, so the clouds
// open on an empty base instead of waiting for a model load that never comes. A pass while no
// load runs (a model loaded during play) does nothing. Main thread.
#include <cstddef>

struct TownLoadStep {
    enum class Kind { Nothing, Add, Complete };
    Kind kind = Kind::Nothing;
    // Add: the index in the user map of the building to add, and the fill after it.
    std::size_t index = 0;
    float fill = 0.0f;
};

class TownLoading {
  public:
    // A user map of count buildings arrived: the next pass adds its first one.
    void begin(std::size_t count);
    // One pass of the load flag.
    TownLoadStep next();
    bool loading() const { return active_; }
    // How many buildings of the current map were added.
    std::size_t added() const { return next_; }
    // The number of buildings of the current map.
    std::size_t total() const { return count_; }

  private:
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    bool active_ = false;
};
