#pragma once
// The player's experience and resources, written together from the server's user record (the
// resource counters do it on the receive thread) and read together by the counters, the town
// and the dialogs' affordability checks on the main thread. They travel as one record so that
// a reader never sees the gold of one update beside the limit of another.
struct KPlayerResources {
    // Experience above the start of the current level (CurrentXP minus StartXP).
    float f_currentXP = 0.0F;
    // Experience span of the current level (MaxXP minus StartXP).
    float f_maxXP = 0.0F;
    int i_level = 0;
    // The price of looking for an opponent.
    int i_attackCost = 0;
    int i_gold = 0;
    int i_gold_max = 0;
    int i_wood = 0;
    int i_wood_max = 0;
    int i_iron = 0;
    int i_iron_max = 0;
    int i_stone = 0;
    int i_stone_max = 0;
    // Gems have no limit.
    int i_gem = 0;
};
