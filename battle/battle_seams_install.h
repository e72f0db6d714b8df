#pragma once
// Connects the battle's parts to each other: the unit behaviour and registry, the units' fire
// control and gun, the health, impacts and projectiles, the defences, the kit's turret, the
// battle scene and the grid's battle set-up. Each installed function looks up the component it
// needs on the object it is given and does nothing when the object has none (or when the
// scene or registry it needs does not exist).
//
// Called once on the main thread while the game's seams are connected; calling it again
// installs the same functions again.
void InstallBattleSeams();
