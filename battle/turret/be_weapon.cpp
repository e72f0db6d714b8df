/*
 * Turns a firing order into shots. StartFire and StopFire only switch the firing flag and the
 * muzzle flash; Update does the shooting, when the flag is set, a ray from the spawn point meets
 * an enemy and the interval since the last shot has passed. shoot then spawns the bullets and
 * prepares each one by its type. The target comes from outside through goTarget, and losing it
 * stops the fire.
 */
#include "battle/turret/be_weapon.h"

#include <algorithm>

#include "battle/projectile/projectile_seams.h"
#include "battle/turret/be_bullet.h"
#include "client/player/be_setting.h"
#include "client/services/be_object_pool.h"
#include "client/sound/be_audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace {

constexpr float kInstantStop = 0.0001f;
constexpr float kSilentTimeScale = 0.01f;

}  // namespace

void BEWeapon::Start() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source)
        source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    audio_ = source;
    if (engine::GameObject* flash = muzzleFlashFront.get())
        flash->SetActive(false);
    if (!spawnPoint)
        spawnPoint = transform();
}

void BEWeapon::StartFire() {
    if (firing || engine::Time::timeScale() == 0.0f)
        return;
    // A negative lastFireTime means no shot has been fired yet, so the first one needn't wait. At
    // frequency 10 the interval is 0.1 s.
    if (lastFireTime >= 0.0f && engine::Time::time() - lastFireTime < 1.0f / frequency)
        return;
    if (!bulletInfinite && bulletCount <= 0)
        return;
    firing = true;
    if (engine::GameObject* flash = muzzleFlashFront.get())
        flash->SetActive(true);
}

void BEWeapon::StopFire() {
    firing = false;
    if (engine::GameObject* flash = muzzleFlashFront.get())
        flash->SetActive(false);
}

// Stops the fire after the delay in seconds; a delay of 0.0001 or less skips the wait.
engine::RoutineHandle BEWeapon::StopFireCR(float delay) {
    return StartCoroutine(stopAfter(delay));
}

engine::Routine BEWeapon::stopAfter(float delay) {
    if (delay > kInstantStop)
        co_await engine::wait::seconds(delay);
    StopFire();
}

void BEWeapon::Update() {
    if (firing && !goTarget) {
        StopFire();
        return;
    }
    engine::Transform* from = spawnPoint ? spawnPoint.get() : transform();
    engine::RaycastHit hit;
    // The mask limits the ray to the layer named like EnemyTag, so objects on other layers don't
    // block the shot. The tag is still compared below, as layer and tag are set separately.
    const bool seen =
        engine::Physics::Raycast(from->position(), from->forward(), hit, engine::Physics::kInfinity,
                                 engine::LayerMask::GetMask({EnemyTag}));
    const float now = engine::Time::time();
    if (firing && seen && hit.gameObject()->CompareTag(EnemyTag) &&
        (lastFireTime < 0.0f || now - lastFireTime > 1.0f / frequency)) {
        lastFireTime = now;
        shoot(*hit.gameObject(), hit.distance);
        // Ammunition is counted per call of shoot, not per bullet: a burst of 3 uses up one.
        if (!bulletInfinite && --bulletCount <= 0)
            StopFire();
    }
    if (fireType == FireType::Full_Auto) {
        if (engine::AudioSource* source = audio_.get()) {
            // Full-auto fire has one looping sound that follows this condition; the other fire
            // types play the clip once per bullet in shoot.
            const bool audible = firing && BESetting::SoundVolume.load() > 0 &&
                                 engine::Time::timeScale() > kSilentTimeScale;
            if (audible && !source->isPlaying()) {
                source->clip = audioFire;
                source->Play();
            } else if (!audible && source->isPlaying()) {
                source->Stop();
            }
        }
    }
}

void BEWeapon::shoot(engine::GameObject& hitObject, float hitDistance) {
    const int count = fireType == FireType::Burst ? std::max(burstCount, 0) : 1;
    engine::Transform* from = spawnPoint ? spawnPoint.get() : transform();
    // Held as a reference because an earlier bullet of the burst may destroy the object; later
    // ones then find it empty and skip the damage.
    engine::Ref<engine::GameObject> hitRef(&hitObject);
    // Spreads the damage rate over the shots: 20 per second at frequency 10 gives 2 for each
    // bullet.
    const float perShot = damagePerSecond / frequency;
    auto hitNow = [perShot](const engine::Ref<engine::GameObject>& object) {
        if (engine::GameObject* go = object.get())
            ProjectileSeams::onDamage.call(*go, perShot);
    };
    for (int i = 0; i < count; ++i) {
        const glm::quat spread =
            engine::Quaternion::Euler(engine::Random::Range(-coneAngle, coneAngle),
                                      engine::Random::Range(-coneAngle, coneAngle), 0.0f);
        engine::GameObject* go =
            BEObjectPool::Spawn(bulletPrefab, from->position(), from->rotation() * spread);
        if (!go)
            continue;
        if (fireType != FireType::Full_Auto)
            BEAudioManager::SoundPlay(audioFire);
        auto* bullet = go->GetComponent<BEBullet>();
        if (!bullet)
            continue;
        bullet->EnemyTag = EnemyTag;
        engine::Transform* aim = goTarget ? goTarget->transform() : nullptr;
        switch (bullet->bulletType) {
            case BulletType::Laser:
                bullet->Init(aim);
                hitNow(hitRef);
                // Attached to the spawn point so the beam follows the gun while it fades.
                go->transform()->SetParent(from);
                break;
            case BulletType::Homing:
                // A homing bullet can lose its target and fly on, so it needs the lifetime to end
                // it. No damage is dealt here; the bullet brings it on arrival.
                bullet->lifeTimeEnabled = true;
                bullet->Init(aim);
                break;
            default:
                hitNow(hitRef);
                // Must precede Init, which copies distMax into the countdown of a straight bullet;
                // that way it ends at the point the ray hit. The lifetime is switched off so it
                // can't end sooner.
                bullet->distMax = hitDistance;
                bullet->lifeTimeEnabled = false;
                bullet->Init(hitRef ? hitRef->transform() : nullptr);
                break;
        }
    }
}
