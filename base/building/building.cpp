/*
 * Hands the building's object, tile position and size to its grid, if set.
 */
#include "base/building/building.h"

#include "base/grid/be_ground.h"

void Building::setGround(BEGround* value) {
    ground_ = value;
}

void Building::place() {
    if (BEGround* grid = ground())
        grid->Move(gameObject(), tilePos, tileSize);
}
