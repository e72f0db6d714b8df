#pragma once
// DragonBaseBattle: the player's dragon in the battle scene. It shows the model of the gender
// the player chose (male at scale 0.8, female at 1.4), flies to points at 5 units per second
// (attacking or not), faces what it attacks, and counts its badge's upgrade time down.
// Main thread.
#include <string>

#include "base/dragon/creature.h"
#include "engine/core/transform.h"
#include "ui/overlay/ui_info.h"

class DragonBaseBattle : public Creature {
  public:
    engine::Ref<engine::GameObject> go_MaleDragon;
    engine::Ref<engine::GameObject> go_FemaleDragon;
    engine::Ref<engine::GameObject> go_dragon;
    engine::Ref<engine::Transform> go_ProjectileRoot;
    engine::Ref<engine::Transform> target;
    glm::vec3 posByPath{0.0f};
    bool b_canMove = false;
    float IdlePeriod = 0.0f;
    int dragonGender = -1;
    int i_ID = 0;
    int i_Level = 0;
    int i_currentModel = 0;
    std::string s_UniqueID;
    engine::Ref<UIInfo> uiInfo;
    bool InUpgrade = false;
    bool UpgradeCompleted = false;
    float UpgradeTimeTotal = 0.0f;
    float UpgradeTimeLeft = 0.0f;

    // Shows the model of the gender and takes its clip player and clips, then idles.
    void setGender(int gender);
    void MoveTo(const glm::vec3& dest, bool doAttack);
    void AttackTo(const glm::vec3& pos);
    void setIdle();
    // -1 hides both models; 0 or 1 selects the one in use.
    void setDragon(int gender);
    void Init(int id, int level, const std::string& unique, int model);

    void Start() override;
    void Update() override;

  private:
    engine::Transform* dragonTransform() const;
    void updateBadge(float dt);
};
