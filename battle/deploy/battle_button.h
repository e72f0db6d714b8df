#pragma once
// The battle's buttons. BattleButton is one button object of the unit or skill row: its
// border, icon, text and cool-down fill, the selection pulse and the affordability face.
// KAttackUnit is one ship load of one unit kind (a unit button), KBattleItem one skill (a
// skill button). Plain classes, not components: the battle scene owns them and the button
// objects they point at may go before them (every access checks).
//
// Main thread only.
#include <string>

#include "battle/scene/battle_army.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class BETween;

class BattleButton {
  public:
    // id: the army id of a unit button, the skill id of a skill button.
    BattleButton(int id, engine::GameObject* go, bool useCooltime);
    virtual ~BattleButton() = default;
    BattleButton(const BattleButton&) = delete;
    BattleButton& operator=(const BattleButton&) = delete;

    virtual bool Use() { return false; }
    virtual void UpdateUI() {}

    // Starts the selection pulse, or stops it (the scale back to 1) when one runs.
    void SelectToggle();
    // Whether the selection pulse runs.
    bool pulsing() const;
    // The skill face for the energy: coloured and clickable when energy >= value, else black
    // and not clickable. Returns whether it can be paid.
    bool gotEnoughResources(int energy, int value);
    // The cool-down step (only while UseCooltime and Used).
    void Update(float deltaTime);

    int ID = -1;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Image> Border;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Info;
    engine::Ref<engine::Image> Cooltime;
    engine::Ref<BETween> bt;
    bool UseCooltime = false;
    bool Used = false;
    float CooltimePeriod = 3.0f;
    float timeAfterUse = 0.0f;
    int UseCount = 0;
    bool canClick = true;

    // The path of the icon sprite last set (the sprite itself when the path names one).
    const std::string& iconPath() const { return iconPath_; }

  protected:
    void setIcon(const std::string& path);

  private:
    std::string iconPath_;
};

class KAttackUnit : public BattleButton {
  public:
    KAttackUnit(int ID, engine::GameObject* go, int count, int shipModel,
                const std::string& shipUniqueID);

    void UpdateUI() override;
    // The portrait in black: the ship has been sent.
    void changeToBW();
    // One unit of this load lost.
    void Dead();
    // Takes one unit off the ship: false when none is left.
    bool Commit();

    int i_id = 0;
    int model = 0;
    int CountMax = 0;
    int Count = 0;
    int DeadCount = 0;
    bool isDeployed = false;
    std::string shipUniqueID;
};

class KBattleItem : public BattleButton {
  public:
    KBattleItem(const KAttackUnits::Skill& skill, engine::GameObject* go, bool useCooltime);

    bool Use() override { return true; }
    void UpdateUI() override;

    int Price = 6;
    float Heal = 0.0f;
    float duration = 0.0f;
    float damage = 0.0f;
    std::string uniqueID;
    int dragonCount = 0;
};

namespace battle_button {
inline constexpr const char* kUnitPortraits = "KGUI/ArmyTraining/Portrait/";
inline constexpr const char* kUnitPortraitsBlack = "KGUI/ArmyTraining/Portrait/black/";
inline constexpr const char* kSkillIcons = "KGUI/SkillTraining/";
inline constexpr const char* kSkillIconsBlack = "KGUI/SkillTraining/black/";
}  // namespace battle_button
