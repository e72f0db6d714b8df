#pragma once
// GroundSettings: the grid settings of a scene, checked where they are set.
//
// Decisions, once for every scene:
// - GridSize is 40 x 40 tiles in every scene that shows a base (town, view, battle, editor).
//   It must be even on both axes: with an odd size the centre of the grid falls on a half
//   tile, and a server position turned into a tile and back comes out one tile off on the
//   side right of the centre. It must also lie in [2, kMaxGridSide].
// - WorkerCanPassWall is set in the town only, where the builders walk between buildings
//   (walls and the outer ring of every footprint stay walkable for them). The view and the
//   battle block whole footprints, so attacking units walk around walls.
#include "client/scene/scene_type.h"

struct GroundSettings {
    // Largest side in tiles (the path grid has SubGridSize cells per tile edge).
    static constexpr int kMaxGridSide = 512;

    int GridSizeX = 40;
    int GridSizeZ = 40;
    bool WorkerCanPassWall = false;

    // Throws std::invalid_argument naming the fault for an odd, too small or too large side.
    void Check() const;
};

// The settings of a kind of scene (already checked).
GroundSettings GroundSettingsFor(SceneType type);
