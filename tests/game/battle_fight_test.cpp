// A small fight with the real parts connected and no recorders in the seams: a sniper tower and
// a gold mine on a battle grid, a few archers dropped near the mine. The archers walk to the
// mine and shoot it down (its health reaches 0, it dies once, its cells are freed and the
// destruction is reported to the server), the tower shoots archers dead, and one seed gives one
// outcome.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/building/building_templates.h"
#include "base/grid/be_ground.h"
#include "battle/battle_seams_install.h"
#include "battle/defense/defense_hooks.h"
#include "battle/defense/defense_kinds.h"
#include "battle/defense/k_defense_base.h"
#include "battle/fire/k_unit_base.h"
#include "battle/health/be_health.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/t_army.h"
#include "battle/unit/unit_templates.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/layer_mask.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/recording_server_client.h"

namespace {

constexpr float kFightFrame = 1.0f / 60.0f;
constexpr int kFrames = 60 * 8;  // eight seconds of battle
constexpr int kArchers = 4;

struct Outcome {
    float mineStartHealth = 0.0f;
    int mineDeathFrame = -1;  // the frame its centre went
    int mineReports = 0;
    bool mineCellsBlockedBefore = false;
    bool mineCellsFreeAfter = false;
    int towerKills = 0;
    std::vector<float> archerHealths;  // of the survivors, in spawn order
    bool operator==(const Outcome&) const = default;
};

// One fight on its own engine, grid and connection, from the seed.
Outcome Fight(unsigned seed) {
    KAudioManager::resetForTests();
    KGameAssets::instance.reset();
    gridtest::GridRig rig(SceneType::Battle);
    engine::LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"});
    engine::Random::InitState(seed);
    {
        engine::GameObject* go = engine::GameObject::Create("GameAssets");
        go->SetActive(false);
        auto* assets = go->AddComponent<KGameAssets>();
        for (auto s : KAudioManager::AllSounds())
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        go->SetActive(true);
    }
    gametest::RecordingServerClient server;
    RegisterBuildingTemplates();
    RegisterDefenseModels();
    RegisterUnitTemplates();
    InstallDefenseHooks();
    InstallBattleSeams();

    engine::GameObject* managerObject = engine::GameObject::Create("UnitManager");
    auto* manager = managerObject->AddComponent<BEUnitManager>();
    manager->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
    manager->LoadUnitPrefabs();

    const auto [mx, mz] = gridtest::serverPosOf(18, 18, 3, 40, 40);
    Building* mine =
        rig.ground->KOpponentBuildingAdd(gridtest::opponentRecord(3, 1, mx, mz, 3, "mine"))
            .building.get();
    const auto [tx, tz] = gridtest::serverPosOf(24, 18, 3, 40, 40);
    Building* tower = rig.ground
                          ->KOpponentBuildingAdd(gridtest::opponentRecord(
                              Building::SNIPER_TOWER, 1, tx, tz, 3, "tower",
                              R"(,"damage":30,"attackRange":{"from":0,"to":14})"))
                          .building.get();
    EXPECT_TRUE(mine && tower);
    if (!mine || !tower)
        return {};
    EXPECT_NE(tower->goCenter->GetComponent<KDefenseBase>(), nullptr);
    engine::Ref<BEHealth> mineHealth = mine->goCenter->GetComponent<BEHealth>();
    EXPECT_TRUE(mineHealth);
    // The path cells under the mine's first 2 x 2 tiles (two sub-cells a tile).
    auto mineCells = [&](int type) {
        for (int x = 36; x < 40; ++x)
            for (int z = 36; z < 40; ++z)
                if (!rig.ground->AStar.Tile(x, z) || rig.ground->AStar.Tile(x, z)->type != type)
                    return false;
        return true;
    };

    std::vector<engine::Ref<BEUnit>> archers;
    for (int i = 0; i < kArchers; ++i) {
        TArmy army;
        army.Id = 1;
        army.Health = 250;
        army.Damage = 60.0f;
        army.UniqueId = "archer" + std::to_string(i);
        const glm::vec3 at = mine->transform()->position() + glm::vec3(-8.0f, 0.0f, i * 1.0f);
        BEUnit* archer = manager->Add(0, 1, 1, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), army);
        EXPECT_NE(archer, nullptr);
        if (!archer)
            return {};
        // Dropped units set out for the nearest target of their liking.
        archer->SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
        archers.emplace_back(archer);
    }

    Outcome out;
    out.mineStartHealth = mineHealth ? mineHealth->health : 0.0f;
    out.mineCellsBlockedBefore = mineCells(1);
    for (int frame = 0; frame < kFrames; ++frame) {
        rig.engine.step(kFightFrame);
        if (out.mineDeathFrame < 0 && !mineHealth)
            out.mineDeathFrame = frame;
    }
    for (const auto& request : server.requests("reportAttackStateRequest"))
        if (request.text("building.uniqueId") == "mine")
            ++out.mineReports;
    out.mineCellsFreeAfter = mineCells(0);
    for (const auto& archer : archers) {
        if (!archer) {
            ++out.towerKills;
            continue;
        }
        const auto* health = archer->GetComponent<BEHealth>();
        if (!health || health->dead)
            ++out.towerKills;
        else
            out.archerHealths.push_back(health->health);
    }
    BEUnitManager::instance.reset();
    KAudioManager::resetForTests();
    KGameAssets::instance.reset();
    return out;
}

TEST(BattleFight, ArchersDestroyTheMineWhileTheTowerKillsSomeAndOneSeedGivesOneOutcome) {
    const Outcome first = Fight(11);
    EXPECT_FLOAT_EQ(first.mineStartHealth, 500.0f);
    EXPECT_TRUE(first.mineCellsBlockedBefore);
    // Shot down: its centre went, its death was reported once and its path cells are free.
    EXPECT_GE(first.mineDeathFrame, 0);
    EXPECT_EQ(first.mineReports, 1);
    EXPECT_TRUE(first.mineCellsFreeAfter);
    EXPECT_GT(first.towerKills, 0);
    EXPECT_LT(first.towerKills, kArchers);

    const Outcome again = Fight(11);
    EXPECT_TRUE(again == first);
    EXPECT_EQ(again.mineDeathFrame, first.mineDeathFrame);
    EXPECT_EQ(again.archerHealths, first.archerHealths);
}

}  // namespace
