#pragma once
// InstallGameSeams: connects the seams through which one part of the game reaches another
// (a building's work reaching the workers, the resource counters and the screens) to the
// parts that own those calls. Installed for the process by RegisterGameScenes before the
// first scene loads; each installed function finds its owner when it runs (the scene's worker
// manager, command bar or message box) and does nothing while there is none.
void InstallGameSeams();
