/*
 * Holds the starting values of the defence kinds and turns plain building models into armed ones.
 * RegisterDefenseModels replaces each registered model template with a wrapper that runs the old
 * factory and then calls Equip, so the work happens per instance, at instantiation. Equip adds the
 * named points that the model lacks, then a KWeapon and a KDefenseBase filled from the kind's
 * table row. The point names tie this code to KWeapon::InitWeapon and KDefenseBase::shoot, which
 * find the points by the same strings.
 */
#include "battle/defense/defense_kinds.h"

#include <memory>

#include "base/building/building.h"
#include "base/building/target_movement.h"
#include "battle/defense/crossbow.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "battle/projectile/projectile_templates.h"
#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/handles.h"

using engine::GameObject;

namespace {

namespace pt = projectile_templates;
using T = DefenseType;

// Ranges in tiles, delays and beam times in seconds, damage per second, speeds in tiles per
// second. The projectile templates are those of projectile_templates.h.
const std::vector<DefenseKind>& table() {
    // Built on the first call and kept for the process, so the references and pointers that All
    // and Find hand out stay valid.
    static const std::vector<DefenseKind> kinds = {
        // id, name, type, range, inner range, delay, damage, stun, speed, scatter,
        // turn shot, laser point, crossbow, projectile
        {Building::SNIPER_TOWER, "SNIPER_TOWER", T::eBT_SINGLE, 10.0f, 0.0f, 1.0f, 20.0f, 0.0f,
         20.0f, 0.0f, true, false, false, pt::DefenseProjectile(Building::SNIPER_TOWER)},
        {Building::LIGHTNING_LAUNCHER, "LIGHTNING_LAUNCHER", T::eBT_LASER, 7.0f, 0.0f, 2.0f, 25.0f,
         0.0f, 0.3f, 0.3f, false, true, false, pt::DefenseProjectile(Building::LIGHTNING_LAUNCHER)},
        {Building::FIREBALL_CANNON, "FIREBALL_CANNON", T::eBT_CANNONBALL, 9.0f, 3.0f, 3.0f, 30.0f,
         0.0f, 0.0f, 1.0f, false, false, false, pt::DefenseProjectile(Building::FIREBALL_CANNON)},
        {Building::GIANT_CROSSBOW_TOWER, "GIANT_CROSSBOW_TOWER", T::eBT_SINGLE, 11.0f, 0.0f, 1.5f,
         40.0f, 0.0f, 15.0f, 0.0f, true, false, true,
         pt::DefenseProjectile(Building::GIANT_CROSSBOW_TOWER)},
        {Building::FREEZE_BEAM, "FREEZE_BEAM", T::eBT_LASER_FOLLOW, 6.0f, 0.0f, 0.5f, 8.0f, 0.0f,
         0.5f, 0.0f, false, false, false, pt::DefenseProjectile(Building::FREEZE_BEAM)},
        {Building::ION_CANNON, "ION_CANNON", T::eBT_LASER, 8.0f, 0.0f, 4.0f, 60.0f, 0.0f, 0.4f,
         0.5f, false, false, false, pt::DefenseProjectile(Building::ION_CANNON)},
        {Building::ROCKET_LAUNCHER_TOWER, "ROCKET_LAUNCHER_TOWER", T::eBT_ROCKET, 12.0f, 4.0f, 2.0f,
         10.0f, 0.0f, 12.0f, 0.0f, true, false, false,
         pt::DefenseProjectile(Building::ROCKET_LAUNCHER_TOWER)},
        {Building::STUN_BEAM, "STUN_BEAM", T::eBT_LASER, 7.0f, 0.0f, 3.0f, 5.0f, 2.0f, 0.3f, 0.0f,
         false, false, false, pt::DefenseProjectile(Building::STUN_BEAM)},
        {Building::EXPLODING_BOMB, "EXPLODING_BOMB", T::eBT_BOMB, 1.5f, 0.0f, 0.0f, 100.0f, 0.0f,
         0.0f, 0.0f, false, false, false, ""},
        {Building::THORNY_TRAP, "THORNY_TRAP", T::eBT_BOMB, 1.0f, 0.0f, 0.0f, 60.0f, 0.0f, 0.0f,
         0.0f, false, false, false, ""},
        {Building::STUN_TREE, "STUN_TREE", T::eBT_BOMB, 2.0f, 0.0f, 0.0f, 10.0f, 3.0f, 0.0f, 0.0f,
         false, false, false, ""},
    };
    return kinds;
}

using engine::handles::directChild;

void addPoints(GameObject& phase, const DefenseKind& kind, bool turns) {
    // A muzzle that the model brings itself is kept. InitWeapon searches for the literal "Root",
    // so kMuzzle must stay equal to it; the same goes for kAim and "Target".
    if (!directChild(*phase.transform(), defense_kinds::kMuzzle)) {
        GameObject* muzzle = GameObject::Create(defense_kinds::kMuzzle, phase.transform());
        muzzle->transform()->setLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    }
    if (!directChild(*phase.transform(), defense_kinds::kAim)) {
        GameObject* aim = GameObject::Create(defense_kinds::kAim, phase.transform());
        aim->transform()->setLocalPosition(glm::vec3(0.0f, 1.0f, 1.0f));
        // Only an aim point created here gets the idle turning; an existing one keeps the
        // components it came with.
        if (turns)
            aim->AddComponent<TargetMovement>();
    }
    // Searched at any depth, as shoot() does, so a bow nested deeper in the phase is not doubled.
    if (kind.crossbow && !phase.transform()->FindDeep(defense_kinds::kCrossbow)) {
        GameObject* bow = GameObject::Create(defense_kinds::kCrossbow, phase.transform());
        auto* anim = bow->AddComponent<engine::Animation>();
        // The clip must run only when playShootAnim asks for it, not when the bow appears.
        anim->playAutomatically = false;
        anim->AddClip(std::make_shared<engine::AnimationClip>(defense_kinds::kCrossbowClip, 0.5f,
                                                              engine::WrapMode::Once),
                      defense_kinds::kCrossbowClip);
        auto* crossbow = bow->AddComponent<Crossbow>();
        crossbow->anim = anim;
        crossbow->ac_attack = defense_kinds::kCrossbowClip;
        crossbow->go_arrow = GameObject::Create(defense_kinds::kCrossbowArrow, bow->transform());
    }
}

}  // namespace

namespace defense_kinds {

const std::vector<DefenseKind>& All() {
    return table();
}

const DefenseKind* Find(int buildingId) {
    for (const DefenseKind& kind : table())
        if (kind.id == buildingId)
            return &kind;
    return nullptr;
}

// Folder and template share the id: 16 gives "Prefabs/Building/16/16".
std::string ModelPath(int buildingId) {
    const std::string id = std::to_string(buildingId);
    return "Prefabs/Building/" + id + "/" + id;
}

void Equip(GameObject& model, const DefenseKind& kind) {
    // KDefenseBase marks an equipped model. Should a template be wrapped twice, the inner wrapper
    // equips the instance and the outer one stops here, so no component is added twice.
    if (model.GetComponent<KDefenseBase>())
        return;
    // Traps have neither muzzle nor aim; a turning model's aim point turns idly like its turret.
    if (kind.type != DefenseType::eBT_BOMB)
        for (engine::Transform* child : model.transform()->children())
            if (child->gameObject()->name().find("lvl") != std::string::npos)
                addPoints(*child->gameObject(), kind, directChild(*child, "Turret") != nullptr);
    // Added after the loop above, which walks the model's own child list. The beam's end hangs on
    // the model and not on a phase, so all phases share it.
    if (kind.type == DefenseType::eBT_LASER || kind.type == DefenseType::eBT_LASER_FOLLOW)
        if (!directChild(*model.transform(), kLaserEnd))
            GameObject::Create(kLaserEnd, model.transform());

    auto* weapon = model.AddComponent<KWeapon>();
    // Stored in both components: the gun sizes its pool and picks its way of firing by it, the
    // defence its rules. The two must agree; InitDefense changes them together.
    weapon->defenseType = kind.type;
    // With no path go_projectile stays null, and InitWeapon then creates no pool.
    if (!kind.projectile.empty())
        weapon->go_projectile = engine::Resources::LoadTemplate(kind.projectile);
    weapon->f_shootSpeed = kind.shootSpeed;
    weapon->b_rotProjToEnemy = kind.rotProjToEnemy;
    weapon->f_rangeToHit = kind.rangeToHit;
    weapon->isLaserPointShooter = kind.laserPointShooter;

    auto* defense = model.AddComponent<KDefenseBase>();
    defense->defenseType = kind.type;
    defense->b_isCrossbow = kind.crossbow;
    defense->f_rangeToShoot = kind.rangeToShoot;
    defense->f_nonrangeToShoot = kind.nonrangeToShoot;
    // SetBattleValues does not touch the delay, so this table value also applies in battle.
    defense->f_shootDelay = kind.shootDelay;
    // Damage per second for guns: shoot() multiplies it by the delay, so the GIANT_CROSSBOW_TOWER
    // deals 1.5 * 40 = 60 per shot. Traps and the freeze beam's ice hits pass it on unscaled, so
    // an EXPLODING_BOMB deals 100.
    defense->f_damage = kind.damage;
    defense->f_dmgTemp = kind.damage;
    defense->f_stunDuration = kind.stunDuration;
}

}  // namespace defense_kinds

void RegisterDefenseModels() {
    // Equip loads the projectile templates by path, so they have to be registered before the first
    // model is instantiated.
    RegisterProjectileTemplates();
    for (const DefenseKind& kind : defense_kinds::All()) {
        const std::string path = defense_kinds::ModelPath(kind.id);
        // A kind whose model is not registered is skipped, which is why the building templates
        // must come first.
        if (!engine::Resources::Exists(path))
            continue;
        std::shared_ptr<engine::Template> original = engine::Resources::LoadTemplate(path);
        if (!original)
            continue;
        // Copied, and captured by value below, so the wrapper does not depend on the template it
        // replaces.
        engine::Template::Factory build = original->factory();
        const int id = kind.id;
        auto wrapped = std::make_shared<engine::Template>(
            original->name(),
            [build, id](GameObject& root) {
                // The model is built first because Equip searches its children for level phases,
                // turret and existing points. Without a factory the bare root is still equipped.
                if (build)
                    build(root);
                if (const DefenseKind* found = defense_kinds::Find(id))
                    defense_kinds::Equip(root, *found);
            },
            original->activeSelf());
        // Registered under the same path, name and active state, so code that loads the path
        // afterwards gets equipped models without any change.
        engine::Resources::RegisterTemplate(path, wrapped);
    }
}
