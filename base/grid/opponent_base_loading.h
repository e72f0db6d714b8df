#pragma once
// One step of putting another player's base on the grid (the battle's opponent, the viewed
// base): the next building of the map's list goes to the grid and the loading fill shows the
// share added. Main thread.
#include <vector>

#include "base/grid/be_ground.h"

class LoadingLogic;

// Adds list[added] through BEGround::KOpponentBuildingAdd (on grid, or the scene's ground when
// null) when some are left, counts it in added and sets the fill to added / list size.
void AddNextOpponentBuilding(BEGround* grid, const std::vector<BEGround::OpponentRecord>& list,
                             int& added, LoadingLogic* loading);
