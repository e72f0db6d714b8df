/*
 * Fills the battle controller with what its skills need: the effect templates and a fully wired
 * dragon. The templates keep the order of EffectPaths, so an index into l_skills is an index into
 * that list.
 */
#include "battle/skill/skill_scene.h"

#include "base/dragon/dragon_base_battle.h"
#include "battle/scene/scene_battle.h"
#include "battle/skill/skill_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"

namespace {

using engine::GameObject;

// The dragon hovers behind the base's near edge, facing it.
constexpr glm::vec3 kDragonPosition{0.0f, 8.0f, -24.0f};
// Relative to the dragon: while it is unrotated at its start position, fireballs leave from (0,
// 8.5, -22.5).
constexpr glm::vec3 kProjectileRoot{0.0f, 0.5f, 1.5f};

void addDragon(SceneBattle& battle) {
    GameObject* go = GameObject::Create("DragonBattle");
    // The dragon stays inactive until its models, target and projectile root are set, so it never
    // runs half wired.
    go->SetActive(false);
    go->transform()->setPosition(kDragonPosition);
    auto model = [go](const char* path) -> GameObject* {
        auto tmpl = engine::Resources::LoadTemplate(path);
        // A model whose template is not found leaves its field null.
        return tmpl ? engine::Object::Instantiate(tmpl, go->transform()) : nullptr;
    };
    auto* dragon = go->AddComponent<DragonBaseBattle>();
    dragon->go_MaleDragon = model("Prefabs/Character/Dragon/Dragon_Male");
    dragon->go_FemaleDragon = model("Prefabs/Character/Dragon/Dragon_Female");
    dragon->target = GameObject::Create("DragonBattleTarget")->transform();
    GameObject* root = GameObject::Create("ProjectileRoot", go->transform());
    root->transform()->setLocalPosition(kProjectileRoot);
    dragon->go_ProjectileRoot = root->transform();
    battle.db_Dragon = dragon;
    go->SetActive(true);
}

}  // namespace

void BuildBattleSkills(SceneBattle& battle) {
    battle.l_skills.clear();
    for (const auto& path : skill_templates::EffectPaths())
        battle.l_skills.push_back(engine::Resources::LoadTemplate(path));
    addDragon(battle);
}
