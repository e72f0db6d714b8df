#pragma once
// KTileConverter: between the server's tile positions and world points.
//
// A server tile position is the world x of a footprint's edge of least x and the world z of
// its edge of greatest z, as whole numbers. The footprint's centre is a real division (a
// footprint of odd size has its centre on a half unit). The request builders turn a centre
// back into a server position by truncating toward zero; with an even GridSize
// (ground_settings.h) that gives back the position the server sent, at both edges.
#include <glm/vec3.hpp>

class KTileConverter {
  public:
    // (x + size / 2, 0.01, z - size / 2): the centre of the footprint.
    static glm::vec3 ConvertTilePosToWorld(int x, int z, int size);
    // (x - size / 2, 0.01, z + size / 2): the server tile position of a footprint centred at
    // (x, z), not yet made whole.
    static glm::vec3 ConvertWorldPosToTile(float x, float z, int size);
};
