#pragma once
// Connects the quest, ranking, options and nickname screens with the town: the town's seams
// into the screens (base/town/town_seams.h) and the screens' calls back into the town
// (screens_seams.h). Called once, from InstallGameSeams.
void InstallScreensSeams();
