#pragma once
// Fills the seams of the base through which the defences get their battle values and are
// switched on: GroundSeams::battleDefense (the ground creating a building in battle) and
// BuildingModelSeams::enableDefense (a model starting). Called once at start-up, main thread.

void InstallDefenseHooks();
