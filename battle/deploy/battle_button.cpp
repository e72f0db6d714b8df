/*
 * Runs the state and looks of the battle's buttons through references to the child objects found
 * at construction. The derived constructors fill in label and icon, then the selection pulse, the
 * energy check and the cool-down step change the same images. Each object reference is tested
 * before use, so counts, icon path and timers go on when the button object is gone.
 */
#include "battle/deploy/battle_button.h"

#include "client/services/be_tween.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace {

// A null parent or a missing child gives nullptr, so a button with fewer children still
// constructs. The templates in deploy_scene_parts.cpp, for one, add no "CoolTime" child.
template <class C>
C* componentOf(engine::Transform* parent, const char* child) {
    if (!parent)
        return nullptr;
    engine::Transform* tr = parent->Find(child);
    return tr ? tr->gameObject()->GetComponent<C>() : nullptr;
}

}  // namespace

// ---- BattleButton ----

BattleButton::BattleButton(int id, engine::GameObject* go, bool useCooltime)
    : ID(id), UseCooltime(useCooltime) {
    // Label and icon are left to the derived constructors: a virtual call made here would reach
    // BattleButton::UpdateUI, not the override.
    if (!go)
        return;
    tr = go->transform();
    Border = go->GetComponent<engine::Image>();
    if (engine::Image* border = Border.get())
        border->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    engine::Transform* background = go->transform()->Find("Background");
    Icon = componentOf<engine::Image>(background, "Icon");
    Info = componentOf<engine::Text>(background, "Text");
    Cooltime = componentOf<engine::Image>(background, "CoolTime");
}

void BattleButton::setIcon(const std::string& path) {
    // The path is kept even when there is no icon image or no such sprite, so iconPath() tells
    // what was asked for.
    iconPath_ = path;
    if (engine::Image* icon = Icon.get())
        icon->sprite = engine::Resources::Exists(path)
                           ? engine::Resources::Load<engine::Sprite>(path)
                           : nullptr;
}

bool BattleButton::pulsing() const {
    return bt.get() != nullptr;
}

void BattleButton::SelectToggle() {
    engine::Transform* button = tr.get();
    // bt is the whole selection state. It is emptied even when the button object is gone, so
    // pulsing() turns false in either case.
    if (BETween* pulse = bt.get()) {
        pulse->Clear();
        bt = nullptr;
        if (button)
            button->setLocalScale(glm::vec3(1.0f));
    } else if (button) {
        BETween* pulse =
            BETween::scale(button->gameObject(), 0.5f, glm::vec3(1.0f), glm::vec3(1.1f));
        if (pulse) {
            pulse->loopStyle = BETweenLoop::pingpong;
            pulse->loopCount = 100000;
            pulse->method = BETweenMethod::easeOut;
        }
        bt = pulse;
    }
    if (engine::Image* border = Border.get())
        border->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
}

bool BattleButton::gotEnoughResources(int energy, int value) {
    // An exact match is enough: energy 6 pays for value 6, while 5 gives the black icon and
    // canClick false.
    const bool enough = energy >= value;
    setIcon((enough ? battle_button::kSkillIcons : battle_button::kSkillIconsBlack) +
            std::to_string(ID));
    canClick = enough;
    return enough;
}

void BattleButton::Update(float deltaTime) {
    if (!UseCooltime || !Used)
        return;
    timeAfterUse += deltaTime;
    engine::Image* fill = Cooltime.get();
    // The comparison is strict, so a step landing exactly on the period draws an empty fill and
    // Used is cleared one step later.
    if (timeAfterUse > CooltimePeriod) {
        timeAfterUse = 0.0f;
        Used = false;
        if (fill)
            fill->setFillAmount(0.0f);
    } else if (fill) {
        // The fill shows the share of time left: with a period of 3 and 0.75 seconds gone it is (3
        // - 0.75) / 3 = 0.75.
        fill->setFillAmount((CooltimePeriod - timeAfterUse) / CooltimePeriod);
    }
}

// ---- KAttackUnit ----

KAttackUnit::KAttackUnit(int ID, engine::GameObject* go, int count, int shipModel,
                         const std::string& uniqueID)
    : BattleButton(ID, go, false),
      i_id(ID),
      model(shipModel),
      CountMax(count),
      Count(count),
      DeadCount(count),
      shipUniqueID(uniqueID) {
    UpdateUI();
    setIcon(battle_button::kUnitPortraits + std::to_string(ID));
}

void KAttackUnit::UpdateUI() {
    // DeadCount starts at the full load and falls with each loss, so it counts the units not yet
    // lost: a load of 5 with 2 lost reads "x3". At zero the label is emptied.
    if (engine::Text* info = Info.get())
        info->setText(DeadCount > 0 ? "x" + std::to_string(DeadCount) : std::string());
}

void KAttackUnit::changeToBW() {
    setIcon(battle_button::kUnitPortraitsBlack + std::to_string(i_id));
}

void KAttackUnit::Dead() {
    --DeadCount;
    UpdateUI();
}

bool KAttackUnit::Commit() {
    // Count is separate from DeadCount: sending a unit off the ship lowers Count and leaves the
    // label alone. A load of 3 gives true three times, then false.
    if (Count <= 0)
        return false;
    --Count;
    return true;
}

// ---- KBattleItem ----

KBattleItem::KBattleItem(const KAttackUnits::Skill& skill, engine::GameObject* go, bool useCooltime)
    : BattleButton(skill.Id, go, useCooltime),
      Price(skill.Cost),
      Heal(skill.Heal),
      duration(skill.Duration),
      damage(skill.Damage),
      uniqueID(skill.UniqueId.value_or("")),
      dragonCount(skill.DragonCount) {
    UpdateUI();
    setIcon(battle_button::kSkillIcons + std::to_string(skill.Id));
}

void KBattleItem::UpdateUI() {
    if (engine::Text* info = Info.get())
        info->setText(std::to_string(Price));
}
