/*
 * Creates battle units from templates, files them by group and takes them out again. Both Add
 * overloads only find a template and reduce their army record to Stats; spawn does the checks, the
 * set-up and the registration. Awake has to run first, because spawn indexes the groups it
 * creates, and the server-army Add also needs LoadUnitPrefabs. RemoveAll destroys the units
 * together with their overlays, while UnitDestroyed only drops the registry entry.
 */
#include "battle/unit/be_unit_manager.h"

#include "battle/unit/be_unit.h"
#include "battle/unit/unit_kinds.h"
#include "battle/unit/unit_seams.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/log.h"
#include "ui/overlay/ui_in_game.h"

using engine::GameObject;

void BEUnitManager::Awake() {
    UnitGroups.assign(kGroupCount, Group{});
    instance = this;
}

void BEUnitManager::OnDestroy() {
    // A manager that woke later may already have replaced this one; its registration must survive
    // the older one's destruction.
    if (instance == this)
        instance.reset();
}

void BEUnitManager::LoadUnitPrefabs() {
    unitPrefabList.clear();
    // Templates are stored unchecked, even a missing one, so that kind n stays at index n - 1;
    // spawn refuses the missing ones.
    for (int n = unit_kinds::kFirst; n <= unit_kinds::kLast; ++n)
        unitPrefabList.push_back(engine::Resources::LoadTemplate(unit_kinds::TemplatePath(n)));
}

BEUnit* BEUnitManager::Add(int GroupID, int UnitID, int Level, const glm::vec3& position,
                           const glm::quat& rotation, const KAttackUnits::Army& army) {
    // The upper bound is the size of the loaded list, so every kind is refused until
    // LoadUnitPrefabs has run. With 9 entries, kind 9 reads index 8 and kind 10 is refused.
    if (UnitID < unit_kinds::kFirst || UnitID > static_cast<int>(unitPrefabList.size())) {
        engine::Log::error("BEUnitManager: no unit template for kind " + std::to_string(UnitID));
        return nullptr;
    }
    return spawn(unitPrefabList[static_cast<std::size_t>(UnitID - 1)], GroupID, UnitID, Level,
                 position, rotation,
                 Stats{army.UniqueId.value_or(""), army.Health, army.Heal, army.Damage});
}

BEUnit* BEUnitManager::Add(int GroupID, int UnitID, int Level, const glm::vec3& position,
                           const glm::quat& rotation, const TArmy& army) {
    // The template is requested for each call, so this overload does not depend on unitPrefabList.
    return spawn(engine::Resources::LoadTemplate(unit_kinds::TemplatePath(UnitID)), GroupID, UnitID,
                 Level, position, rotation,
                 Stats{army.UniqueId, army.Health, army.Heal, army.Damage});
}

BEUnit* BEUnitManager::spawn(const std::shared_ptr<engine::Template>& prefab, int GroupID,
                             int UnitID, int Level, const glm::vec3& position,
                             const glm::quat& rotation, const Stats& stats) {
    // Group and template are checked before anything is instantiated, so these refusals leave no
    // object behind; only a template without a BEUnit needs the clean-up further down.
    if (GroupID < 0 || GroupID >= kGroupCount) {
        engine::Log::error("BEUnitManager: unit group " + std::to_string(GroupID) +
                           " is outside 0..15");
        return nullptr;
    }
    if (!prefab) {
        engine::Log::error("BEUnitManager: no unit template for kind " + std::to_string(UnitID));
        return nullptr;
    }
    GameObject* go = engine::Object::Instantiate(prefab, position, rotation, trUnitRoot.get());
    BEUnit* unit = go ? go->GetComponent<BEUnit>() : nullptr;
    if (!unit) {
        engine::Log::error("BEUnitManager: the template of kind " + std::to_string(UnitID) +
                           " holds no unit");
        engine::Object::Destroy(go);
        return nullptr;
    }
    engine::Transform* t = go->transform();
    // Position is set again as a local one, so the caller's coordinates count relative to
    // trUnitRoot.
    t->setLocalPosition(position);
    t->setLocalScale(glm::vec3(1.0f));

    const bool healer = ReadUnitFire(*go).eu_type == unit_fire::eUT_HEALER;
    // For a healer the heal amount goes in where other kinds pass their damage, so the fire
    // control works from one figure for both.
    UnitFireSeams::calculateDamage.call(*go, healer ? stats.heal : stats.damage);

    unit->GroupID = GroupID;
    unit->Type = UnitID;
    unit->Level = Level;
    unit->state = UnitState::Idle;
    unit->s_uniqueId = stats.uniqueId;
    // Numbers count up and are not given back when a unit dies, so two units of this manager do
    // not share one.
    unit->uuid = uuid++;
    UnitGroups[static_cast<std::size_t>(GroupID)].emplace_back(unit);
    // Air units are raised only after the base position is set: (3, 0, 4) becomes (3, 2, 4).
    if (unit->eMovType == MovType::Air)
        t->setLocalPosition(t->localPosition() + glm::vec3(0.0f, 2.0f, 0.0f));
    UnitHealthSeams::setStats.call(*go, static_cast<float>(stats.health), stats.heal);
    return unit;
}

void BEUnitManager::RemoveAll() {
    UIInGame* overlays = UIInGame::instance.get();
    for (Group& group : UnitGroups) {
        for (const engine::Ref<BEUnit>& entry : group) {
            BEUnit* unit = entry.get();
            if (!unit)
                continue;
            if (overlays) {
                // The matching overlays are collected first, since removing them while walking
                // InGameUIs could invalidate the loop.
                std::vector<engine::Transform*> mine;
                for (const InGameUI& ui : overlays->InGameUIs)
                    if (ui.trObject == unit->transform())
                        mine.push_back(ui.trUI.get());
                for (engine::Transform* trUI : mine)
                    overlays->RemoveInGameUI(trUI);
            }
            engine::Object::Destroy(unit->gameObject());
        }
        // Only the entries go; the 16 groups themselves stay, so units can be spawned again
        // without another Awake.
        group.clear();
    }
}

// Looks only in the group named by the unit's GroupID, so that field must not change after
// spawning. The size test covers a call before Awake, when there are no groups to index.
void BEUnitManager::UnitDestroyed(BEUnit* unit) {
    if (!unit || unit->GroupID < 0 || unit->GroupID >= kGroupCount ||
        UnitGroups.size() != static_cast<std::size_t>(kGroupCount))
        return;
    Group& group = UnitGroups[static_cast<std::size_t>(unit->GroupID)];
    for (auto it = group.begin(); it != group.end(); ++it) {
        if (*it == unit) {
            group.erase(it);
            // Erasing invalidates the iterator, so the loop must end here; a unit is registered
            // once, at spawn.
            return;
        }
    }
}

int BEUnitManager::GetLiveUnitCount() const {
    std::size_t count = 0;
    for (const Group& group : UnitGroups)
        count += group.size();
    return static_cast<int>(count);
}
