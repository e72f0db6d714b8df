/*
 * Keeps a fixed pool of projectiles and launches them on demand. InitWeapon fills the pool and
 * finds the muzzle, aim point and beam end by name; Shoot then stores target, damage and stun time
 * in fields, gives a free projectile its values and activates it. An inactive projectile is free
 * and an active one is in use, so a shot that finds none free is dropped, not queued. A rocket
 * salvo runs as a routine over several frames and reads the shared fields anew for each rocket.
 */
#include "battle/defense/k_weapon.h"

#include "base/building/building_logic.h"
#include "base/building/target_movement.h"
#include "battle/projectile/kb_projectile.h"
#include "battle/projectile/projectile_seams.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/handles.h"

using engine::GameObject;
using engine::Transform;

namespace {

using engine::handles::directChild;

}  // namespace

int KWeapon::PoolSize(DefenseType type) {
    switch (type) {
        case DefenseType::eBT_SINGLE:
            return 10;
        case DefenseType::eBT_CANNONBALL:
        case DefenseType::eBT_LASER:
        case DefenseType::eBT_LASER_FOLLOW:
            return 1;
        case DefenseType::eBT_ROCKET:
            return 6;
        // Traps and eBT_NONE need no projectiles.
        default:
            return 0;
    }
}

void KWeapon::Start() {
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    // In these two cases no pool is made and no points are found, so the gun launches nothing
    // until InitWeapon is called directly.
    if (scene == "TEST")
        return;
    if (scene == "Town" && !KPlayerData::b_canTapTutorial)
        return;
    InitWeapon();
}

void KWeapon::InitWeapon() {
    l_projectiles.clear();
    const int count = go_projectile ? PoolSize(defenseType) : 0;
    for (int i = 0; i < count; ++i) {
        GameObject* projectile = engine::Object::Instantiate(go_projectile);
        if (!projectile)
            break;
        // Inactive means free to fire; singleShot, Shoot and rocketSalvo all rely on it.
        projectile->SetActive(false);
        l_projectiles.emplace_back(projectile);
    }

    GameObject* phase = nullptr;
    if (auto* logic = GetComponent<BuildingLogic>())
        phase = logic->getCurrentPhase();
    if (phase) {
        Transform* root = directChild(*phase->transform(), "Root");
        // The muzzle may sit one level deeper, under a child of the phase; the first one found is
        // taken.
        if (!root)
            for (Transform* child : phase->transform()->children())
                if ((root = directChild(*child, "Root")))
                    break;
        go_projRoot = root ? root->gameObject() : nullptr;
        Transform* aim = directChild(*phase->transform(), "Target");
        go_targetForOther = aim ? aim->gameObject() : nullptr;
        // Stays empty when the aim point has no idle turning, and EnviromentMove then does
        // nothing.
        tm_movement = aim ? aim->gameObject()->GetComponent<TargetMovement>() : nullptr;
    }

    if (defenseType == DefenseType::eBT_LASER || defenseType == DefenseType::eBT_LASER_FOLLOW) {
        Transform* end = directChild(*transform(), "LaserTarget");
        go_targetForLaser = end ? end->gameObject() : nullptr;
        // The single beam hangs under the muzzle, or under the model if there is none, so that it
        // moves along with it. Shoot relies on this when it sets the local position to zero.
        if (!l_projectiles.empty() && l_projectiles.front())
            l_projectiles.front()->transform()->SetParent(
                go_projRoot ? go_projRoot->transform() : transform(), false);
    }
}

// True lets the turret turn idly; false stops that movement so that it does not compete with
// Update for the aim point.
void KWeapon::EnviromentMove(bool on) {
    if (TargetMovement* movement = tm_movement.get())
        movement->setEnabled(on);
}

void KWeapon::Update() {
    GameObject* aim = go_targetForOther.get();
    Transform* target = t_targetToHit.get();
    // Aims one unit above the target's position: a target at height 0 puts the aim point at height
    // 1.
    if (aim && target)
        aim->transform()->setPosition(target->position() + glm::vec3(0.0f, 1.0f, 0.0f));
}

void KWeapon::placeAtMuzzle(GameObject& projectile, bool turnToTarget, float raise) {
    Transform* muzzle = go_projRoot ? go_projRoot->transform() : transform();
    projectile.transform()->setPosition(muzzle->position());
    projectile.transform()->setRotation(muzzle->rotation());
    // Replaces the muzzle's rotation set just before. `raise` lifts the point looked at: 0.3 for
    // single shots, 0 for rockets.
    if (turnToTarget && t_targetToHit)
        projectile.transform()->LookAt(t_targetToHit->position() + glm::vec3(0.0f, raise, 0.0f));
}

void KWeapon::singleShot() {
    for (auto& ref : l_projectiles) {
        GameObject* projectile = ref.get();
        // Takes the first free projectile. If all 10 bullets are in flight the loop ends without a
        // shot.
        if (!projectile || projectile->activeSelf())
            continue;
        placeAtMuzzle(*projectile, b_rotProjToEnemy, 0.3f);
        if (auto* shot = projectile->GetComponent<KBProjectile>())
            shot->resetProjectile(f_damage, defenseType, f_shootSpeed, t_targetToHit.get(),
                                  f_rangeToHit, f_stunDuration, nullptr);
        // Activated last, so the projectile already has its new values when it wakes.
        projectile->SetActive(true);
        return;
    }
}

void KWeapon::Shoot(Transform* target, float damage, float stunDuration) {
    // Stored as well as passed on, because singleShot and rocketSalvo read the fields.
    t_targetToHit = target;
    f_damage = damage;
    f_stunDuration = stunDuration;
    switch (defenseType) {
        case DefenseType::eBT_SINGLE:
            singleShot();
            break;
        case DefenseType::eBT_CANNONBALL:
            if (GameObject* aim = go_targetForOther.get(); aim && target)
                aim->transform()->setPosition(target->position());
            singleShot();
            break;
        case DefenseType::eBT_LASER:
        case DefenseType::eBT_LASER_FOLLOW: {
            GameObject* beam = l_projectiles.empty() ? nullptr : l_projectiles.front().get();
            // While the beam is still active the whole shot is skipped, including the direct
            // damage below.
            if (!beam || beam->activeSelf())
                break;
            if (GameObject* end = go_targetForLaser.get(); end && target)
                end->transform()->setPosition(target->position());
            // Such a gun hurts the target at once through the seam, apart from the beam. For the
            // LIGHTNING_LAUNCHER that is 2.0 * 25 = 50 per shot.
            if (isLaserPointShooter && target)
                ProjectileSeams::onDamage.call(*target->gameObject(), damage);
            beam->transform()->setLocalPosition(glm::vec3(0.0f));
            if (auto* shot = beam->GetComponent<KBProjectile>())
                shot->resetProjectile(damage, defenseType, f_shootSpeed, target, f_rangeToHit,
                                      stunDuration,
                                      go_targetForLaser ? go_targetForLaser->transform() : nullptr);
            beam->SetActive(true);
            break;
        }
        case DefenseType::eBT_ROCKET:
            // Returns before the salvo is over; the remaining rockets leave in later frames.
            StartCoroutine(rocketSalvo());
            break;
        default:
            break;
    }
}

engine::Routine KWeapon::rocketSalvo() {
    for (std::size_t i = 0; i < l_projectiles.size(); ++i) {
        // Checked before each rocket, since the target can vanish during the wait; the rest of the
        // salvo is then given up.
        if (!t_targetToHit)
            co_return;
        GameObject* rocket = l_projectiles[i].get();
        // A rocket still in flight is passed over without a pause.
        if (!rocket || rocket->activeSelf())
            continue;
        KAudioManager::PlayOneShot(KAudioManager::eSound::es_22_1, 1.0f);
        placeAtMuzzle(*rocket, b_rotProjToEnemy, 0.0f);
        if (auto* shot = rocket->GetComponent<KBProjectile>())
            shot->resetProjectile(f_damage, defenseType, f_shootSpeed, t_targetToHit.get(),
                                  f_rangeToHit, f_stunDuration, nullptr);
        rocket->SetActive(true);
        // With all six free, the rockets start at 0, 0.35, 0.7, 1.05, 1.4 and 1.75 s.
        co_await engine::wait::seconds(kRocketGap);
    }
}
