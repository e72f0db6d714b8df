// The unit registry: groups, both spawn forms, removal, walks over dead entries, and the unit
// templates every unit kind is made from.
#include <gtest/gtest.h>

#include <string>

#include "battle/unit/unit_kinds.h"
#include "engine/core/resources.h"
#include "tests/game/battle_unit_support.h"

namespace {

using battletest::UnitRig;
using ServerArmy = KAttackUnits::Army;

ServerArmy serverArmy(int id, int health, float heal, float damage) {
    return gridtest::parse<ServerArmy>(
        "{\"id\":" + std::to_string(id) + ",\"uniqueId\":\"srv" + std::to_string(id) +
        "\",\"health\":" + std::to_string(health) + ",\"heal\":" + std::to_string(heal) +
        ",\"damage\":" + std::to_string(damage) + ",\"lvl\":2}");
}

// The constructor takes w first, so this is the identity rotation.
const glm::quat kNoTurn(1.0f, 0.0f, 0.0f, 0.0f);

TEST(BattleUnitRegistry, SixteenGroupsTakeTheirUnitsAndNumberThemInOrder) {
    UnitRig rig;
    ASSERT_EQ(rig.manager->GetUnits().size(), 16u);
    BEUnit* a = rig.spawn(1, {0, 0, 0}, 0);
    BEUnit* b = rig.spawn(4, {1, 0, 0}, 7);
    BEUnit* c = rig.spawn(8, {2, 0, 0}, 15);
    BEUnit* d = rig.spawn(8, {3, 0, 0}, 15);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(rig.manager->GetUnits()[0].size(), 1u);
    EXPECT_EQ(rig.manager->GetUnits()[7].size(), 1u);
    EXPECT_EQ(rig.manager->GetUnits()[15].size(), 2u);
    EXPECT_EQ(rig.manager->GetLiveUnitCount(), 4);
    // Numbers come from one counter for the whole registry, not one per group: d is the second
    // unit of group 15 yet gets 3.
    EXPECT_EQ(a->uuid, 0);
    EXPECT_EQ(b->uuid, 1);
    EXPECT_EQ(d->uuid, 3);
    EXPECT_EQ(b->GroupID, 7);
    EXPECT_EQ(b->Type, 4);
    EXPECT_EQ(b->state, UnitState::Idle);
    EXPECT_EQ(b->s_uniqueId, "army4");
    EXPECT_EQ(b->gameObject()->tag(), "Unit");
    EXPECT_EQ(b->transform()->parent(), rig.manager->trUnitRoot.get());
}

TEST(BattleUnitRegistry, ServerArmyFormUsesThePreloadedTemplateAndTheArmyStats) {
    UnitRig rig;
    // The arguments run group, kind, level, position, rotation and army; the type of the last one
    // selects the server form.
    BEUnit* archer = rig.manager->Add(3, 1, 2, {2, 0, 1}, kNoTurn, serverArmy(1, 250, 3, 12));
    BEUnit* healer = rig.manager->Add(3, 6, 1, {0, 0, 0}, kNoTurn, serverArmy(6, 90, 7, 30));
    BEUnit* bomber = rig.manager->Add(3, 7, 1, {1, 0, 1}, kNoTurn, serverArmy(7, 80, 0, 50));
    ASSERT_TRUE(archer && healer && bomber);
    EXPECT_EQ(archer->Level, 2);
    EXPECT_EQ(archer->s_uniqueId, "srv1");
    // The fire control's damage: the army's damage, or its heal for a healer.
    EXPECT_EQ(UnitRig::fireOf(*archer).damages, std::vector<float>{12.0f});
    // Heal 7 and damage 30 differ on purpose, so a healer given its damage by mistake would show.
    // Comparing the whole vector also checks that the value was handed over exactly once.
    EXPECT_EQ(UnitRig::fireOf(*healer).damages, std::vector<float>{7.0f});
    EXPECT_FLOAT_EQ(UnitRig::healthOf(*archer).reading.maxHealth, 250.0f);
    // A unit starts at full health: the one army value fills both the maximum and the current
    // reading.
    EXPECT_FLOAT_EQ(UnitRig::healthOf(*archer).reading.health, 250.0f);
    EXPECT_FLOAT_EQ(UnitRig::healthOf(*archer).heal, 3.0f);
    // This is the message name the health sends back to the unit on death; the tests below send it
    // by hand to kill a unit.
    EXPECT_EQ(UnitRig::healthOf(*archer).deadNotifier, "DeadNotifier");
    // Ground units stand where they were put, flyers 2 higher.
    EXPECT_FLOAT_EQ(archer->transform()->localPosition().y, 0.0f);
    // The bomber was put at y 0, so the 2 comes entirely from the flyer's lift, while x stays as
    // requested.
    EXPECT_FLOAT_EQ(bomber->transform()->localPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(bomber->transform()->localPosition().x, 1.0f);
}

TEST(BattleUnitRegistry, BadSpawnRequestsAreRefusedWithAnErrorAndNoEntry) {
    UnitRig rig;
    struct Case {
        const char* name;
        int group;
        int kind;
        bool server;
    };
    // The rows sit just outside the accepted ranges, groups 0 to 15 and server kinds 1 to 9.
    const Case cases[] = {
        {"group below 0", -1, 1, true},   {"group 16", 16, 1, true},
        {"server kind 0", 0, 0, true},    {"server kind 10", 0, 10, true},
        {"local kind 0", 0, 0, false},    {"local kind 12", 0, 12, false},
        {"local group 16", 16, 2, false},
    };
    for (const Case& c : cases) {
        // Cleared per case, so an error logged by an earlier row can't satisfy this one.
        rig.grid.log.clear();
        BEUnit* unit = c.server ? rig.manager->Add(c.group, c.kind, 1, {}, kNoTurn,
                                                   serverArmy(c.kind, 10, 0, 1))
                                : rig.manager->Add(c.group, c.kind, 1, {}, kNoTurn, TArmy{});
        EXPECT_EQ(unit, nullptr) << c.name;
        EXPECT_TRUE(rig.grid.log.contains("BEUnitManager")) << c.name;
    }
    EXPECT_EQ(rig.manager->GetLiveUnitCount(), 0);
    // A refused request must not use up a number, or the next good unit would leave a gap.
    EXPECT_EQ(rig.manager->uuid, 0);
}

TEST(BattleUnitRegistry, RemoveAllDestroysEveryUnitAndEmptiesEveryGroup) {
    UnitRig rig;
    // Refs rather than raw pointers, because a Ref turns false once its object is destroyed and
    // can still be tested then.
    std::vector<engine::Ref<BEUnit>> spawned;
    // Fills all 16 groups while cycling through the nine kinds: groups 0 to 8 get kinds 1 to 9,
    // groups 9 to 15 get kinds 1 to 7.
    for (int group = 0; group < 16; ++group)
        spawned.emplace_back(rig.spawn(1 + group % 9, {group * 1.0f, 0, 0}, group));
    rig.frames(1);
    rig.manager->RemoveAll();
    for (const auto& unit : spawned)
        EXPECT_FALSE(unit);
    for (const auto& group : rig.manager->GetUnits())
        EXPECT_TRUE(group.empty());
    EXPECT_EQ(rig.manager->GetLiveUnitCount(), 0);
    // The registry keeps working afterwards.
    EXPECT_TRUE(rig.spawn(2, {}, 4));
    EXPECT_EQ(rig.manager->GetUnits()[4].size(), 1u);
}

TEST(BattleUnitRegistry, DeadEntriesStayButEveryWalkSkipsThem) {
    UnitRig rig;
    BEUnit* healer = rig.spawn(6, {0, 0, 0}, 0);
    BEUnit* near = rig.spawn(1, {1, 0, 0}, 1);
    BEUnit* dying = rig.spawn(1, {2, 0, 0}, 2);
    BEUnit* far = rig.spawn(4, {6, 0, 0}, 3);
    ASSERT_TRUE(healer && near && dying && far);
    // Near is hurt but alive at 90, while dying has the lowest health at 10, so a walk that forgot
    // the dead check would pick dying.
    UnitRig::healthOf(*near).reading.health = 90.0f;
    UnitRig::healthOf(*dying).reading.health = 10.0f;
    rig.frames(1);

    // The unit that dies first has its health marked dead, then its object goes.
    UnitRig::healthOf(*dying).reading.dead = true;
    EXPECT_EQ(rig.manager->FindLowestHealthAround(*healer, near->gameObject(), {near, dying, far}),
              near->gameObject());
    // The message leads to the health's dead call, which destroys the object; the registry entry
    // outlives it.
    dying->gameObject()->SendMessage("DeadNotifier");
    rig.frames(1);
    EXPECT_EQ(rig.manager->GetLiveUnitCount(), 4) << "battle keeps the entries of dead units";

    // The dead unit's entry now has no object behind it, and the walk has to step over it.
    EXPECT_EQ(rig.manager->TargetUnitFind(*healer), near->gameObject());
    UnitRig::healthOf(*near).reading.dead = true;
    // Near still has its object here and is dead by its health flag alone, so both forms of death
    // have to be skipped.
    EXPECT_EQ(rig.manager->TargetUnitFind(*healer), far->gameObject());
    EXPECT_EQ(rig.manager->TargetFindWithLowestHealth(*healer, far->gameObject()),
              far->gameObject());
    // The list still holds the entry whose object is gone, so removal has to cope with it too.
    rig.manager->RemoveAll();
    EXPECT_EQ(rig.manager->GetLiveUnitCount(), 0);
}

TEST(BattleUnitRegistry, UnitDestroyedTakesOnlyAListedUnitOfAValidGroup) {
    UnitRig rig;
    BEUnit* a = rig.spawn(1, {}, 5);
    BEUnit* b = rig.spawn(1, {}, 5);
    ASSERT_TRUE(a && b);
    // Three calls that must change nothing: a group past the last index, a valid group that
    // doesn't list the unit, and null. The group check has to come before the lookup, as 16 would
    // index past the end.
    b->GroupID = 16;
    rig.manager->UnitDestroyed(b);
    b->GroupID = 4;
    rig.manager->UnitDestroyed(b);
    rig.manager->UnitDestroyed(nullptr);
    EXPECT_EQ(rig.manager->GetUnits()[5].size(), 2u);
    b->GroupID = 5;
    rig.manager->UnitDestroyed(b);
    ASSERT_EQ(rig.manager->GetUnits()[5].size(), 1u);
    // Checks that the right entry went, not just that one did.
    EXPECT_EQ(rig.manager->GetUnits()[5][0].get(), a);
}

TEST(BattleUnitRegistry, EveryUnitResourcePathResolvesWithItsNamedChildren) {
    UnitRig rig;
    EXPECT_TRUE(engine::Resources::LoadTemplate(BEUnit::kHealEffectPath));
    ASSERT_EQ(rig.manager->unitPrefabList.size(), 9u);
    for (const UnitKind& kind : unit_kinds::All()) {
        const std::string path = unit_kinds::TemplatePath(kind.id);
        SCOPED_TRACE(path);
        EXPECT_EQ(path, "Prefabs/Army/" + std::to_string(kind.id) + "/" + std::to_string(kind.id));
        // Kinds count from 1 and the list from 0, so kind 1 sits in slot 0 and kind 9 in slot 8.
        ASSERT_TRUE(rig.manager->unitPrefabList[static_cast<std::size_t>(kind.id - 1)]);
        EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>(unit_kinds::DeadSoundPath(kind)));
        BEUnit* unit = rig.spawn(kind.id, {});
        ASSERT_TRUE(unit);
        engine::Transform* t = unit->transform();
        EXPECT_TRUE(t->Find(unit_templates::kProjectileRoot));
        EXPECT_TRUE(t->Find(unit_templates::kTarget));
        // The laser target child must exist for laser kinds and be absent for the rest, so the
        // check compares both ways.
        EXPECT_EQ(static_cast<bool>(t->Find(unit_templates::kLaserTarget)),
                  kind.attackType == unit_attack::eAT_LASER);
        EXPECT_TRUE(unit->goHealEffect);
        EXPECT_FALSE(unit->goHealEffect->activeSelf());
        EXPECT_TRUE(unit->ps_heal);
        // Kind 6 is the healer, which looks for units instead of buildings.
        EXPECT_EQ(unit->ePreferType, kind.id == 6 ? TargetType::UNIT : TargetType::Building);
        EXPECT_EQ(unit->gameObject()->layer(), engine::LayerMask::NameToLayer("Unit"));
        EXPECT_TRUE(unit->audioDead);
        EXPECT_EQ(UnitRig::fireOf(*unit).reading.eu_type, kind.id);
    }
    // The selection marks are looked at after a frame has run, whereas the heal effect above is
    // already hidden straight after the spawn.
    rig.frames(1);
    for (const auto& group : rig.manager->GetUnits())
        for (const auto& unit : group)
            EXPECT_FALSE(unit->goSelectMark->activeSelf()) << "the selection mark starts hidden";
}

}  // namespace
