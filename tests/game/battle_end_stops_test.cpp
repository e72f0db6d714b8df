// The battle's end stops every damage source, with the real parts connected: damage over time
// ticking on a building, a bomb trap counting down, a unit under the unit root that the
// registry does not list, a defence with a unit in range. Before the end each of them kills and
// the death is reported to the server; once the end report has been taken
// (SceneBattle::GameEnd, StopAllAttack) none of them reaches the server, and a death that still
// happens (a shot in flight) is not reported either.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/building/building_templates.h"
#include "base/grid/be_ground.h"
#include "battle/battle_seams_install.h"
#include "battle/defense/defense_hooks.h"
#include "battle/defense/defense_kinds.h"
#include "battle/defense/k_defense_base.h"
#include "battle/health/be_health.h"
#include "battle/health/overtime_dmg.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/t_army.h"
#include "battle/unit/unit_templates.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/particle_system.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/recording_server_client.h"

namespace {

constexpr float kStopsFrame = 1.0f / 60.0f;

// A battle grid with the real battle parts, a unit registry under its unit root and a battle
// scene controller whose start-up does not run (the server conversation is not part of this).
class EndRig {
  public:
    EndRig() : rig(SceneType::Battle) {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        engine::LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"});
        engine::Random::InitState(5);
        engine::GameObject* assetsObject = engine::GameObject::Create("GameAssets");
        assetsObject->SetActive(false);
        auto* assets = assetsObject->AddComponent<KGameAssets>();
        for (auto s : KAudioManager::AllSounds())
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        assetsObject->SetActive(true);
        RegisterBuildingTemplates();
        RegisterDefenseModels();
        RegisterUnitTemplates();
        InstallDefenseHooks();
        InstallBattleSeams();
        engine::GameObject* managerObject = engine::GameObject::Create("UnitManager");
        manager = managerObject->AddComponent<BEUnitManager>();
        unitRoot = engine::GameObject::Create("UnitRoot")->transform();
        manager->trUnitRoot = unitRoot;
        manager->LoadUnitPrefabs();
        engine::GameObject* sceneObject = engine::GameObject::Create("SceneBattle");
        sceneObject->SetActive(false);
        scene = sceneObject->AddComponent<SceneBattle>();
        scene->ground = rig.ground;
        scene->trUnitRoot = unitRoot;
        scene->InGame = true;
        SceneBattle::instance = scene.get();
    }
    ~EndRig() {
        SceneBattle::instance.reset();
        BEUnitManager::instance.reset();
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
    }
    EndRig(const EndRig&) = delete;
    EndRig& operator=(const EndRig&) = delete;

    Building* add(int id, int tx, int tz, const std::string& uniqueId, const std::string& extra) {
        const auto [x, z] = gridtest::serverPosOf(tx, tz, 3, 40, 40);
        Building* building =
            rig.ground
                ->KOpponentBuildingAdd(gridtest::opponentRecord(id, 1, x, z, 3, uniqueId, extra))
                .building.get();
        EXPECT_NE(building, nullptr) << uniqueId;
        return building;
    }
    BEUnit* archer(const glm::vec3& at, int health, const std::string& ship) {
        TArmy army;
        army.Id = 1;
        army.Health = health;
        army.Damage = 60.0f;
        army.UniqueId = ship;
        BEUnit* unit = manager->Add(0, 1, 1, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), army);
        EXPECT_NE(unit, nullptr);
        if (unit)
            unit->shipUniqueID = ship;
        return unit;
    }
    // What GameEndProcess does at once with the end report.
    void end() {
        scene->GameEnd = true;
        scene->StopAllAttack();
    }
    void runFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStopsFrame + 0.5f); ++i)
            rig.engine.step(kStopsFrame);
    }
    std::size_t reportsOf(const std::string& building, const std::string& unit = "") const {
        std::size_t count = 0;
        for (const auto& request : server.requests("reportAttackStateRequest"))
            if ((!building.empty() && request.text("building.uniqueId") == building) ||
                (!unit.empty() && request.text("unit.uniqueId") == unit))
                ++count;
        return count;
    }
    std::size_t reports() const { return server.count("reportAttackStateRequest"); }

    gridtest::GridRig rig;
    gametest::RecordingServerClient server;
    BEUnitManager* manager = nullptr;
    engine::Transform* unitRoot = nullptr;
    engine::Ref<SceneBattle> scene;
};

enum class Source { OvertimeDamage, BombTrap, UnregisteredUnit };

struct Case {
    const char* name;
    Source source;
    bool ended;
};

// Sets the source going on a fresh rig; afterHealth reads the health it works on.
struct Armed {
    engine::Ref<BEHealth> victim;
    std::string building;  // the unique id whose destruction is reported
    std::string unit;      // the lost unit's ship, when a unit dies too
};

Armed Arm(EndRig& rig, Source source) {
    Armed out;
    switch (source) {
        case Source::OvertimeDamage: {
            Building* mine = rig.add(3, 18, 18, "mine", R"(,"health":30)");
            if (!mine)
                return out;
            out.victim = mine->goCenter->GetComponent<BEHealth>();
            engine::GameObject* burn = engine::GameObject::Create("Burn", mine->transform());
            burn->AddComponent<engine::ParticleSystem>();
            auto* ticking = burn->AddComponent<OvertimeDmg>();
            // 10 at once, then 10 every 0.2 s while the effect plays (3 s): dead after 0.6 s.
            ticking->InitOvertimeDamage(10.0f, 3.0f, 0.2f, out.victim.get(), true);
            out.building = "mine";
            break;
        }
        case Source::BombTrap: {
            Building* trap = rig.add(Building::EXPLODING_BOMB, 18, 18, "trap",
                                     R"(,"damage":80,"attackRange":{"from":0,"to":2})");
            if (!trap)
                return out;
            auto* bomb = trap->goCenter->GetComponent<KDefenseBase>();
            EXPECT_NE(bomb, nullptr);
            BEUnit* unit = rig.archer(trap->transform()->position() + glm::vec3(0.5f, 0, 0), 20,
                                      "ship-bombed");
            if (!bomb || !unit)
                return out;
            // The unit steps on the trap: it counts 1.5 s, then both it and the trap go.
            bomb->OnTriggerEnter(unit->GetComponentInChildren<engine::Collider>());
            out.victim = unit->GetComponent<BEHealth>();
            out.building = "trap";
            out.unit = "ship-bombed";
            break;
        }
        case Source::UnregisteredUnit: {
            Building* mine = rig.add(3, 18, 18, "mine", R"(,"health":30)");
            if (!mine)
                return out;
            out.victim = mine->goCenter->GetComponent<BEHealth>();
            BEUnit* unit = rig.archer(mine->transform()->position() + glm::vec3(-6.0f, 0, 0), 250,
                                      "ship-summoned");
            if (!unit)
                return out;
            unit->SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
            // Under the unit root, but in none of the registry's groups (as a summoned dragon).
            rig.manager->UnitDestroyed(unit);
            EXPECT_EQ(rig.manager->GetLiveUnitCount(), 0);
            out.building = "mine";
            break;
        }
    }
    return out;
}

TEST(BattleEndStops, NoDamageSourceReportsAfterTheEndAndEachDoesBefore) {
    const Case cases[] = {
        {"damage over time, before the end", Source::OvertimeDamage, false},
        {"damage over time, after the end", Source::OvertimeDamage, true},
        {"bomb trap counting, before the end", Source::BombTrap, false},
        {"bomb trap counting, after the end", Source::BombTrap, true},
        {"unregistered unit, before the end", Source::UnregisteredUnit, false},
        {"unregistered unit, after the end", Source::UnregisteredUnit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRig rig;
        const Armed armed = Arm(rig, c.source);
        ASSERT_TRUE(armed.victim);
        rig.runFor(0.05f);
        const float healthAtEnd = armed.victim->health;
        if (c.ended)
            rig.end();
        rig.runFor(8.0f);
        if (c.ended) {
            EXPECT_EQ(rig.reports(), 0u) << "nothing reaches the server after the end";
            ASSERT_TRUE(armed.victim) << "the field is frozen: the victim stays";
            EXPECT_FALSE(armed.victim->dead);
            EXPECT_FLOAT_EQ(armed.victim->health, healthAtEnd);
        } else {
            EXPECT_EQ(rig.reportsOf(armed.building), 1u);
            if (!armed.unit.empty()) {
                EXPECT_EQ(rig.reportsOf("", armed.unit), 1u);
            }
        }
    }
}

TEST(BattleEndStops, ADeathAfterTheEndIsNotReportedButStillHappens) {
    EndRig rig;
    Building* mine = rig.add(3, 18, 18, "mine", R"(,"health":30)");
    BEUnit* unit = rig.archer(glm::vec3(-10.0f, 0.0f, -10.0f), 40, "ship-late");
    ASSERT_TRUE(mine && unit);
    engine::Ref<BEHealth> mineHealth = mine->goCenter->GetComponent<BEHealth>();
    engine::Ref<BEHealth> unitHealth = unit->GetComponent<BEHealth>();
    rig.end();
    // A shot that left before the end lands on both.
    mineHealth->OnDamage(100.0f);
    unitHealth->OnDamage(100.0f);
    EXPECT_TRUE(!unitHealth || unitHealth->dead);
    rig.runFor(0.5f);
    EXPECT_EQ(rig.reports(), 0u);
    EXPECT_FALSE(mineHealth) << "the building still goes";
    EXPECT_EQ(rig.rig.ground->GetBuildingList().size(), 0u);
}

TEST(BattleEndStops, DefencesStayIdleAfterTheEndWithAUnitInRange) {
    EndRig rig;
    Building* tower = rig.add(Building::SNIPER_TOWER, 18, 18, "tower",
                              R"(,"damage":30,"attackRange":{"from":0,"to":14})");
    ASSERT_TRUE(tower);
    BEUnit* unit =
        rig.archer(tower->transform()->position() + glm::vec3(-6.0f, 0, 0), 100000, "ship-target");
    ASSERT_TRUE(unit);
    engine::Ref<BEHealth> health = unit->GetComponent<BEHealth>();
    rig.runFor(3.0f);
    ASSERT_LT(health->health, 100000.0f) << "the tower fires before the end";
    rig.end();
    // A shot already flying may land; then nothing more.
    rig.runFor(1.0f);
    const float settled = health->health;
    rig.runFor(5.0f);
    EXPECT_FLOAT_EQ(health->health, settled);
    auto* defense = tower->goCenter->GetComponent<KDefenseBase>();
    ASSERT_NE(defense, nullptr);
    EXPECT_FALSE(defense->go_targetUnit) << "it took no new target";
}

}  // namespace
