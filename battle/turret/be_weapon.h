#pragma once
// BEWeapon: the gun of the kit's turret: rate of fire, bursts, spread, bullets from the object
// pool and the firing sound. It shoots while firing and a ray along its spawn point's forward
// meets an enemy (tag and layer EnemyTag). Main thread.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class GameObject;
class Template;
class Transform;
}  // namespace engine

enum class FireType : int { Semi_Auto = 0, Burst = 1, Full_Auto = 2 };

class BEWeapon : public engine::Component {
  public:
    FireType fireType = FireType::Full_Auto;
    int bulletCount = 10;
    int burstCount = 3;
    bool bulletInfinite = false;
    std::shared_ptr<engine::Template> bulletPrefab;
    engine::Ref<engine::Transform> spawnPoint;
    float frequency = 10.0f;
    float coneAngle = 1.5f;
    bool firing = false;
    float damagePerSecond = 20.0f;
    float forcePerSecond = 20.0f;
    engine::Ref<engine::GameObject> muzzleFlashFront;
    engine::Ref<engine::GameObject> goTarget;
    std::string EnemyTag;
    engine::AudioClipPtr audioFire;
    float lastFireTime = -1.0f;

    void StartFire();
    void StopFire();
    engine::RoutineHandle StopFireCR(float delay);

    void Start() override;
    void Update() override;

  private:
    void shoot(engine::GameObject& hitObject, float hitDistance);
    engine::Routine stopAfter(float delay);
    engine::Ref<engine::AudioSource> audio_;
};
