#pragma once
// The skills' test rig: the battle scene in game (battle_scene_support.h) with the real grid,
// unit registry, units, defences and health, buildings of the opponent placed by the test, the
// selected skill's values given through SkillSeams, and readers of the skill reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/defense/k_defense_base.h"
#include "battle/health/be_health.h"
#include "battle/scene/scene_battle.h"
#include "battle/skill/skill_seams.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/t_army.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "tests/game/battle_scene_support.h"
#include "tests/game/grid_support.h"

namespace skilltest {

class SkillFixture : public battletest::BattleFixture {
  protected:
    void SetUp() override {
        battletest::BattleFixture::SetUp();
        engine::Random::InitState(5);
        SkillSeams::selectedSkill.install([this](SkillValues& out, bool& has) {
            out = values;
            has = true;
        });
    }
    void TearDown() override {
        SkillSeams::selectedSkill.clear();
        battletest::BattleFixture::TearDown();
    }

    // A building of the opponent whose footprint starts at tile (tx, tz); a sniper tower
    // (Building::SNIPER_TOWER) fires at units within 14 for 30 a shot.
    Building* addBuilding(int id, int tx, int tz, int size, const std::string& uniqueId,
                          int health = 500) {
        const auto [x, z] = gridtest::serverPosOf(tx, tz, size, 40, 40);
        std::string extra = R"(,"health":)" + std::to_string(health);
        if (id == Building::SNIPER_TOWER)
            extra += R"(,"damage":30,"attackRange":{"from":0,"to":14})";
        auto record = gridtest::parse<BEGround::OpponentRecord>(
            "{\"id\":" + std::to_string(id) + ",\"uniqueId\":\"" + uniqueId +
            "\",\"lvl\":1,\"tileposx\":" + std::to_string(x) + ",\"tileposy\":" +
            std::to_string(z) + ",\"size\":" + std::to_string(size) + ",\"model\":0" + extra + "}");
        Building* b = battle()->ground->KOpponentBuildingAdd(record).building.get();
        EXPECT_NE(b, nullptr);
        return b;
    }
    static glm::vec3 centreOf(const Building* b) {
        return b && b->goCenter ? b->goCenter->transform()->position() : glm::vec3(0.0f);
    }
    static BEHealth* healthOf(const Building* b) {
        return b && b->goCenter ? b->goCenter->GetComponent<BEHealth>() : nullptr;
    }
    static KDefenseBase* defenseOf(const Building* b) {
        return b && b->goCenter ? b->goCenter->GetComponent<KDefenseBase>() : nullptr;
    }
    // A registered archer (kind 1) standing idle at the point.
    BEUnit* addUnit(int group, const glm::vec3& at, int kind = 1, int health = 250) {
        TArmy army;
        army.Id = kind;
        army.Health = health;
        army.Damage = 20.0f;
        army.UniqueId = "unit-" + std::to_string(++units_);
        BEUnit* unit = BEUnitManager::instance->Add(group, kind, 1, at,
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f), army);
        EXPECT_NE(unit, nullptr);
        return unit;
    }
    static BEHealth* healthOf(const BEUnit* unit) {
        return unit ? unit->GetComponent<BEHealth>() : nullptr;
    }

    // Selects the skill and taps it at the point.
    void use(SceneBattle::eSkills skill, const glm::vec3& at, engine::GameObject* center = nullptr,
             engine::GameObject* area = nullptr) {
        battle()->UseSkill(skill);
        battle()->doSkill(at, center, area);
    }
    // The skill-use reports so far, by their skill unique id.
    std::vector<std::string> skillReports() const {
        std::vector<std::string> out;
        for (const auto& r :
             const_cast<SkillFixture*>(this)->server().requests("reportAttackStateRequest"))
            if (r.integer("useSkill") != 0 || r.text("useSkill") == "true")
                out.push_back(r.text("skill.uniqueId"));
        return out;
    }
    // The destroyed-building reports so far, by building unique id.
    std::vector<std::string> destroyReports() const {
        std::vector<std::string> out;
        for (const auto& r :
             const_cast<SkillFixture*>(this)->server().requests("reportAttackStateRequest"))
            if (!r.text("building.uniqueId").empty())
                out.push_back(r.text("building.uniqueId"));
        return out;
    }
    // Steps frames until the condition holds or the time runs out; whether it held.
    template <class F>
    bool runUntil(F&& condition, double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            runFor(1.0 / 60.0);
        }
        return condition();
    }
    static float now() { return engine::Time::time(); }

    SkillValues values;

  private:
    int units_ = 0;
};

}  // namespace skilltest
