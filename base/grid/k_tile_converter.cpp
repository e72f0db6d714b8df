/*
 * Moves between a footprint's tile position and its centre by half its size: (3, 8) with size 3
 * gives (4.5, 6.5).
 */
#include "base/grid/k_tile_converter.h"

glm::vec3 KTileConverter::ConvertTilePosToWorld(int x, int z, int size) {
    const float half = static_cast<float>(size) / 2.0f;
    return {static_cast<float>(x) + half, 0.01f, static_cast<float>(z) - half};
}

glm::vec3 KTileConverter::ConvertWorldPosToTile(float x, float z, int size) {
    const float half = static_cast<float>(size) / 2.0f;
    return {x - half, 0.01f, z + half};
}
