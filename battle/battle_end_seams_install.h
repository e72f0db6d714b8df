#pragma once
// Fills the seams of the battle's end: the health component's question whether the battle has
// ended (no report after it) and the scene's freezing of the units the registry does not list
// and of the damage over time. Called from InstallBattleSeams, main thread.

void InstallBattleEndSeams();
