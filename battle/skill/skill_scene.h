#pragma once
// The skills' part of the "Battle" scene: the seven effect templates in the controller's
// l_skills, the player's dragon (DragonBaseBattle with both models, its flight target and the
// "ProjectileRoot" the fireballs start from) in db_Dragon, and the terrain the fireballs land
// on (a wide flat collider tagged "Ground" whose top is at height 0) unless the scene has one.
// Called by the scene's builder while the controller is still inactive. Main thread.
class SceneBattle;

void BuildBattleSkills(SceneBattle& battle);
