#pragma once
// Connects the deployment input's skill calls (DeploySeams::doSkill, dragonTurnTo) to the
// battle scene's skills, and the skills' reading of the selected button (SkillSeams) to the
// scene's skill buttons. Main thread only; each does nothing while there is no battle scene.
void InstallSkillSeams();
