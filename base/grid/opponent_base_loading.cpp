/*
 * Adds one listed building per call; the caller repeats it until added reaches the list size.
 */
#include "base/grid/opponent_base_loading.h"

#include <cstddef>

#include "client/scene/loading_logic.h"

void AddNextOpponentBuilding(BEGround* grid, const std::vector<BEGround::OpponentRecord>& list,
                             int& added, LoadingLogic* loading) {
    const int count = static_cast<int>(list.size());
    if (added >= count)
        return;
    if (BEGround* ground = grid ? grid : BEGround::instance())
        ground->KOpponentBuildingAdd(list[static_cast<std::size_t>(added)]);
    // Counted even without a ground, so the loading fill still reaches 1.
    ++added;
    if (loading)
        loading->setLoadingValue(static_cast<float>(added) / static_cast<float>(count));
}
