#pragma once
// Registers the scenes of the game on the current engine, before the first scene loads:
// "Town" (the player's own base) and the building templates (building_templates.h), and
// installs the resource counters' hook and the game's seams (game_seams.h) for the process. The
// client core's scenes come from RegisterClientScenes (client/startup/client_scenes.h); the
// executable calls both.
void RegisterGameScenes();
