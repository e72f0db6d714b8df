/*
 * Installs three handlers that link deployment input and skill code to the battle scene. Each
 * looks the scene up when it is called, so installing needs no battle and a later battle is picked
 * up by itself.
 */
#include "battle/skill/skill_seams_install.h"

#include <cstddef>
#include <memory>

#include "battle/deploy/battle_button.h"
#include "battle/deploy/deploy_seams.h"
#include "battle/scene/scene_battle.h"
#include "battle/skill/skill_seams.h"

void InstallSkillSeams() {
    DeploySeams::doSkill.install([](const glm::vec3& pos, engine::Ref<engine::GameObject> center,
                                    engine::Ref<engine::GameObject> area) {
        if (SceneBattle* battle = SceneBattle::instance.get())
            battle->doSkill(pos, center.get(), area.get());
    });
    DeploySeams::dragonTurnTo.install([](const glm::vec3& pos) {
        if (SceneBattle* battle = SceneBattle::instance.get())
            battle->setDragonTurnTarget(pos);
    });
    SkillSeams::selectedSkill.install([](SkillValues& out, bool& has) {
        SceneBattle* battle = SceneBattle::instance.get();
        // Nothing selected or an index past the buttons returns early and leaves out and has
        // untouched, so the caller must start has at false.
        if (!battle || battle->ItemSelected < 0 ||
            battle->ItemSelected >= static_cast<int>(battle->ItemButtons.size()))
            return;
        const std::shared_ptr<KBattleItem>& item =
            battle->ItemButtons[static_cast<std::size_t>(battle->ItemSelected)];
        if (!item)
            return;
        out.damage = item->damage;
        out.Heal = item->Heal;
        out.duration = item->duration;
        out.dragonCount = item->dragonCount;
        out.uniqueID = item->uniqueID;
        // Set last, so has is true only when all five values were copied.
        has = true;
    });
}
