#pragma once
// What the dialogs and the command bar hand the connection manager about a building: its kind,
// server id, footprint centre and the name of its parent (an airship's dock place). Main thread.
#include "client/comm/kcomm_manager.h"

class Building;

// The placement of the building as it stands now: the centre comes from its grid (the scene's
// grid when it has none of its own), or from its object's position when there is no grid.
KBuildingPlacement PlacementOf(const Building& building);

// The unique id a job of the building's is known by: the unit's for an army or skill upgrade,
// the building's own for a building job or army training; empty for any other job type.
std::string JobUniqueId(const Building& building);
