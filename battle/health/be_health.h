#pragma once
// BEHealth: the hit points of a unit or of a building's centre object. OnDamage is the one
// entry for all damage and healing of a fight (a negative amount heals; nothing caps health at
// its maximum). Below zero the object dies, once: the destruction effect and sound, the report
// of the destroyed building or lost unit to the server, the end of the town's tutorial raid,
// then Dead, which takes the object out of the scene and a building off the grid. It also
// keeps the health bar and a building's badge up to date. Main thread.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

class Building;
class UIHealthBar;
class UIInfo;

class BEHealth : public engine::Component {
  public:
    // Building ids with a destruction of their own.
    static constexpr int EXPLODING_BOMB = 24;
    static constexpr int THORNY_TRAP = 25;
    static constexpr int STUN_TREE = 26;
    // Seconds a destruction or death effect lives when nothing else is said.
    static constexpr float kEffectLife = 5.0f;

    std::shared_ptr<engine::Template> prefUI;
    engine::Ref<UIHealthBar> UIHealth;
    float maxShield = 0.0f;
    float shield = 0.0f;
    float maxHealth = 100.0f;
    float health = 100.0f;
    bool invincible = false;
    bool dead = false;
    std::shared_ptr<engine::Template> damagePrefab;
    engine::Ref<engine::Transform> damageEffectTransform;
    std::string DeadNotifier;
    std::shared_ptr<engine::Template> effectDead;
    engine::Ref<UIInfo> uiInfo;
    float heal = 0.0f;
    bool inUpgrade = false;
    engine::Ref<engine::GameObject> deadEffect;
    // A destroyed building's effects: the explosion of most buildings, the thorny trap's
    // spikes and the stun tree's leaves.
    std::shared_ptr<engine::Template> go_destroy;
    std::shared_ptr<engine::Template> go_spike;
    std::shared_ptr<engine::Template> go_leaf;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnDamage(float amount);
    void Dead();
    void Reset();
    void UpdateHealthUI();

  private:
    void buildingDies(Building& building);
    void unitDies();
};
