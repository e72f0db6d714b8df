#pragma once
// Registers the scenes of the client core on the current engine: "Intro" and "Connect", and
// the connection manager's template. The game's scenes ("Town", ...) are registered by the
// game itself (RegisterGameScenes), since the client core does not know them.
void RegisterClientScenes();
