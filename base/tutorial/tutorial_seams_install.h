#pragma once
// Installs the calls the town, the screens, the camera, the watchdog and the health make into
// the tutorial overlay and the town's tutorial raid (tutorial_seams_install.cpp lists them).
void InstallTutorialSeams();
