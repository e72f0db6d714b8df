/*
 * Registers, under path strings, the builders that assemble shots and impact effects from
 * components. A defence's traits are chosen by building id and a unit's by attack type, both as a
 * ShotLook that the builders read. A projectile builder loads its impact through the same path
 * function that registered it, which keeps the two strings equal. Defence impacts carry a trigger
 * and go through the addImpact hook, while unit impacts are particles only.
 * RegisterProjectileTemplates has to run before these paths are loaded.
 */
#include "battle/projectile/projectile_templates.h"

#include "base/building/building.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_seams.h"
#include "battle/projectile/rocket_logic.h"
#include "battle/projectile/template_parts.h"
#include "battle/projectile/wizard_overrun.h"
#include "battle/skill/skill_templates.h"
#include "battle/unit/unit_kinds.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"

using engine::GameObject;

namespace projectile_templates {

// Id 7 gives Prefabs/Bullet/Defense/7. Units use a separate Army folder, so a unit and a building
// with the same id do not collide.
std::string DefenseProjectile(int buildingId) {
    return "Prefabs/Bullet/Defense/" + std::to_string(buildingId);
}

std::string DefenseImpact(int buildingId) {
    return "Prefabs/Impact/Defense/" + std::to_string(buildingId);
}

std::string ArmyProjectile(int unitId) {
    return "Prefabs/Bullet/Army/" + std::to_string(unitId);
}

std::string ArmyImpact(int unitId) {
    return "Prefabs/Impact/Army/" + std::to_string(unitId);
}

const std::vector<std::string>& SkillEffects() {
    return skill_templates::EffectPaths();
}

}  // namespace projectile_templates

namespace {

namespace pt = projectile_templates;
using template_parts::particles;
using template_parts::trigger;

// The defaults describe a small plain bullet. lookOf and armyLookOf change only what differs, so
// an id or attack type without a case of its own still gets a complete look.
struct ShotLook {
    float radius = 0.15f;
    bool beam = false;
    bool rocket = false;
    bool stun = false;
    bool bullsEye = false;
    bool onlyGround = false;
    float impactRadius = 0.5f;
    float impactSeconds = 0.5f;
};

ShotLook lookOf(int id) {
    ShotLook look;
    switch (id) {
        case Building::FIREBALL_CANNON:
            look.radius = 0.3f;
            look.onlyGround = true;
            look.impactRadius = 1.0f;
            break;
        case Building::GIANT_CROSSBOW_TOWER:
            look.bullsEye = true;
            break;
        case Building::LIGHTNING_LAUNCHER:
        case Building::FREEZE_BEAM:
        case Building::ION_CANNON:
            look.beam = true;
            break;
        case Building::STUN_BEAM:
            look.beam = true;
            look.stun = true;
            break;
        case Building::ROCKET_LAUNCHER_TOWER:
            look.rocket = true;
            look.impactRadius = 0.8f;
            break;
        default:
            break;
    }
    return look;
}

// The trigger gives the effect contacts of its own, and the hook adds the component that holds the
// hit's damage or stun. With no hook installed, the particles and the trigger are still built.
void impact(GameObject& root, float radius, float seconds) {
    particles(root, seconds);
    trigger(root, radius);
    ProjectileSeams::addImpact.call(root);
}

void projectile(GameObject& root, int id) {
    const ShotLook look = lookOf(id);
    auto* body = root.AddComponent<engine::Rigidbody>();
    // Gravity starts off, so a launched body keeps to a straight line unless its launch turns
    // gravity on.
    body->setUseGravity(false);
    trigger(root, look.radius);
    root.AddComponent<engine::AudioSource>()->playOnAwake = false;
    // The line starts disabled, so a new instance shows no beam until the line is enabled.
    if (look.beam)
        root.AddComponent<engine::LineRenderer>()->setEnabled(false);
    if (look.rocket)
        root.AddComponent<RocketLogic>();
    auto* shot = root.AddComponent<KBProjectile>();
    shot->go_impactPrefab = engine::Resources::LoadTemplate(pt::DefenseImpact(id));
    // Only the flag belongs to the template; the length of the stun arrives with the shot, through
    // resetProjectile.
    shot->b_isStun = look.stun;
    shot->bullsEye = look.bullsEye;
    shot->canImpactOnlyGround = look.onlyGround;
}

ShotLook armyLookOf(const UnitKind& kind) {
    ShotLook look;
    // Chosen by attack type and not by unit id, so units that share a type share a look.
    switch (kind.attackType) {
        case unit_attack::eAT_CANNONBALL:
            look.radius = 0.3f;
            look.impactRadius = 0.8f;
            break;
        case unit_attack::eAT_LASER:
            look.beam = true;
            break;
        case unit_attack::eAT_ROCKET:
            look.rocket = true;
            look.impactRadius = 0.8f;
            break;
        default:
            break;
    }
    return look;
}

// A unit's shot: the same body as a defence's, without the defence's own flags.
void armyProjectile(GameObject& root, const UnitKind& kind) {
    const ShotLook look = armyLookOf(kind);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    trigger(root, look.radius);
    root.AddComponent<engine::AudioSource>()->playOnAwake = false;
    if (look.beam)
        root.AddComponent<engine::LineRenderer>()->setEnabled(false);
    if (look.rocket)
        root.AddComponent<RocketLogic>();
    auto* shot = root.AddComponent<KBProjectile>();
    shot->go_impactPrefab = engine::Resources::LoadTemplate(pt::ArmyImpact(kind.id));
}

}  // namespace

void RegisterProjectileTemplates() {
    // Both ends are included, and ids without a case in lookOf get the default look. The range
    // relies on the defence ids lying between these two; a defence numbered outside it gets no
    // templates here.
    for (int id = Building::SNIPER_TOWER; id <= Building::STUN_BEAM; ++id) {
        const ShotLook look = lookOf(id);
        // Captured by value because look ends with this pass of the loop, while the builder can
        // run later.
        engine::Resources::RegisterTemplate(pt::DefenseImpact(id), [look](GameObject& root) {
            impact(root, look.impactRadius, look.impactSeconds);
        });
        engine::Resources::RegisterTemplate(pt::DefenseProjectile(id),
                                            [id](GameObject& root) { projectile(root, id); });
    }
    for (const UnitKind& kind : unit_kinds::All()) {
        // A healer heals directly and keeps no shots.
        if (kind.attackType == unit_attack::eAT_HEAL)
            continue;
        // The shot itself deals the damage; its impact is only seen (no trigger that would
        // hit the shooter's own side).
        const ShotLook look = armyLookOf(kind);
        engine::Resources::RegisterTemplate(pt::ArmyImpact(kind.id), [look](GameObject& root) {
            particles(root, look.impactSeconds);
        });
        engine::Resources::RegisterTemplate(
            pt::ArmyProjectile(kind.id), [kind](GameObject& root) { armyProjectile(root, kind); });
    }
    // Registered ahead of the overshoot template, whose builder loads it.
    engine::Resources::RegisterTemplate(pt::kWizardOverShootImpact,
                                        [](GameObject& root) { impact(root, 0.6f, 0.4f); });
    engine::Resources::RegisterTemplate(pt::kWizardOverShoot, [](GameObject& root) {
        auto* body = root.AddComponent<engine::Rigidbody>();
        // Forces do not move a kinematic body, so its motion has to be set by code.
        body->setIsKinematic(true);
        body->setUseGravity(false);
        trigger(root, 0.3f);
        root.AddComponent<WizardOverrun>()->go_impactPrefab =
            engine::Resources::LoadTemplate(pt::kWizardOverShootImpact);
    });
    RegisterSkillTemplates();
}
