/*
 * Registers builders for the skill effects, their impacts and the small dragon under the resource
 * paths the rest of the game loads. Each effect is described by a row of kLooks, and effect()
 * turns that row into particles, a trigger and the two skill components. The child names and the
 * components chosen here are what SkillProjectileLogic later searches for, so both sides have to
 * change together.
 */
#include "battle/skill/skill_templates.h"

#include "battle/health/k_impact.h"
#include "battle/health/overtime_dmg.h"
#include "battle/projectile/impact_lifetime.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_templates.h"
#include "battle/projectile/template_parts.h"
#include "battle/scene/scene_battle.h"
#include "battle/skill/skill_logic.h"
#include "battle/skill/skill_projectile_logic.h"
#include "battle/unit/unit_templates.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/rigidbody.h"

using engine::GameObject;

namespace skill_templates {

// The order is a contract: RegisterSkillTemplates pairs entry i with kLooks[i], and
// BuildBattleSkills fills l_skills in the same order.
const std::vector<std::string>& EffectPaths() {
    static const std::vector<std::string> paths = {
        "Prefabs/Skill/Lightning", "Prefabs/Skill/Flare", "Prefabs/Skill/Numb",
        "Prefabs/Skill/Fire",      "Prefabs/Skill/Fog",   "Prefabs/Skill/Summon",
        "Prefabs/Skill/Heal"};
    return paths;
}

// Built once on first use and shared afterwards, so the returned reference stays valid. The id
// also selects the paths of the dragon's projectile and impact.
const UnitKind& MiniDragonKind() {
    static const UnitKind kind = [] {
        UnitKind k;
        k.id = 10;
        k.name = "dragon_mini";
        k.eu_type = 10;
        k.attackType = unit_attack::eAT_SINGLE;
        k.f_rangeToShoot = 4.0f;
        k.f_rangeStartToShoot = 5.0f;
        k.f_shootDelay = 1.0f;
        k.f_shootSpeed = 12.0f;
        k.f_rangeToHit = 0.3f;
        k.b_rotProjToEnemy = true;
        k.moveSpeed = 3.0f;
        k.rotateSpeed = 5.0f;
        k.ePreferType = TargetType::Building;
        k.eMovType = MovType::Air;
        return k;
    }();
    return kind;
}

}  // namespace skill_templates

namespace {

namespace st = skill_templates;
using template_parts::particles;
using template_parts::trigger;

// Returns the child so that a further system can be hung below it, as the numb effect does.
GameObject* particleChild(GameObject& parent, const std::string& name, float seconds) {
    GameObject* child = GameObject::Create(name, parent.transform());
    particles(*child, seconds);
    return child;
}

// What sets one effect apart from the others: its skill, its trigger radius and the path of its
// impact, null for an effect without one.
struct EffectLook {
    SceneBattle::eSkills skill;
    float radius;
    const char* impact;
};

// The effects by template index; radii are the reach of each effect on the field.
const EffectLook kLooks[] = {
    {SceneBattle::eS_LIGHTNING, 1.5f, nullptr},    {SceneBattle::eS_FLARE, 1.0f, nullptr},
    {SceneBattle::eS_NUMB, 3.0f, st::kNumbImpact}, {SceneBattle::eS_FIRE, 0.3f, st::kFireImpact},
    {SceneBattle::eS_FOG, 3.0f, nullptr},          {SceneBattle::eS_SUMMON, 1.0f, nullptr},
    {SceneBattle::eS_HEAL, 3.0f, nullptr},
};

void effect(GameObject& root, const EffectLook& look) {
    // The system on the root itself is the one enterHeal starts for the heal.
    particles(root, 3.0f);
    trigger(root, look.radius);
    switch (look.skill) {
        case SceneBattle::eS_FOG:
            particleChild(root, "Mist", 5.0f);
            break;
        case SceneBattle::eS_NUMB: {
            GameObject* circle = particleChild(root, "Base_circle", 5.0f);
            // The nesting matters more than the names here: timeParticles reaches these two as the
            // first child of Base_circle and the first child of that.
            GameObject* ring = particleChild(*circle, "Ring", 5.0f);
            particleChild(*ring, "Spark", 5.0f);
            particleChild(root, "electric", 5.0f);
            break;
        }
        case SceneBattle::eS_FLARE:
            particleChild(root, "shadow", 5.0f);
            particleChild(root, "smoke", 5.0f);
            particleChild(root, "fire", 5.0f);
            particleChild(root, "shadow", 5.0f);
            break;
        case SceneBattle::eS_FIRE: {
            // A ball in flight: moved by its velocity, so its contacts are swept.
            auto* body = root.AddComponent<engine::Rigidbody>();
            // Without gravity the ball keeps the course its velocity gives it and does not sink on
            // the way.
            body->setUseGravity(false);
            break;
        }
        default:
            break;
    }
    auto* logic = root.AddComponent<SkillProjectileLogic>();
    logic->skill = look.skill;
    // Only numb and fire name an impact; for the others the prefab stays null.
    if (look.impact)
        logic->go_impactPrefab = engine::Resources::LoadTemplate(look.impact);
    // This link lets enterNumb get from a SkillLogic in the numb list to the effect that holds the
    // defences.
    root.AddComponent<SkillLogic>()->skill_projectile_logic = logic;
}

// The particle system has to sit on the root, where fireballLands looks for it. The damage is not
// set here, as fireballLands writes it at each landing.
void fireImpact(GameObject& root) {
    particles(root, 0.5f);
    trigger(root, 1.5f);
    root.AddComponent<KImpact>()->isSkill = true;
    root.AddComponent<ImpactLifetime>();
}

// Has no trigger of its own: enterNumb attaches it to one building and passes the duration to its
// OvertimeDmg.
void numbImpact(GameObject& root) {
    particles(root, 5.0f);
    root.AddComponent<OvertimeDmg>();
}

void miniDragonShot(GameObject& root) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    trigger(root, 0.15f);
    root.AddComponent<engine::AudioSource>()->playOnAwake = false;
    // The impact is looked up while the shot is being built, so its template has to be registered
    // by then.
    root.AddComponent<KBProjectile>()->go_impactPrefab =
        engine::Resources::LoadTemplate(projectile_templates::ArmyImpact(st::MiniDragonKind().id));
}

}  // namespace

void RegisterSkillTemplates() {
    const auto& paths = st::EffectPaths();
    // The impacts are registered ahead of the effects, because effect() loads them by path.
    engine::Resources::RegisterTemplate(st::kFireImpact, fireImpact);
    engine::Resources::RegisterTemplate(st::kNumbImpact, numbImpact);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Index 2, for example, joins "Prefabs/Skill/Numb" to the eS_NUMB row. A path added
        // without a row would read past the end of kLooks. The row is captured by value, so the
        // builder does not depend on this loop.
        const EffectLook look = kLooks[i];
        engine::Resources::RegisterTemplate(paths[i],
                                            [look](GameObject& root) { effect(root, look); });
    }
    const UnitKind& dragon = st::MiniDragonKind();
    engine::Resources::RegisterTemplate(projectile_templates::ArmyImpact(dragon.id),
                                        [](GameObject& root) { particles(root, 0.5f); });
    engine::Resources::RegisterTemplate(projectile_templates::ArmyProjectile(dragon.id),
                                        miniDragonShot);
    // The clip gets the name "dragon_mini_dead", made from the kind's name.
    engine::Resources::RegisterAsset<engine::AudioClip>(
        unit_kinds::DeadSoundPath(dragon),
        engine::MakeAudioClip(std::string(dragon.name) + "_dead"));
    engine::Resources::RegisterTemplate(st::kMiniDragon, [](GameObject& root) {
        BuildUnitModel(root, skill_templates::MiniDragonKind());
    });
}
