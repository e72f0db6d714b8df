#pragma once
// InstallDeploySeams: connects the battle scene's button, ship-arrival and tutorial seams and
// the health component's lost-unit seam to the deployment of SceneBattle::instance.
void InstallDeploySeams();
