#pragma once
// InstallBattleResultSeams: connects the battle scene's result seams (BattleResultSeams) to the
// damage display and the result dialog of the loaded battle scene. Once per process.
void InstallBattleResultSeams();
