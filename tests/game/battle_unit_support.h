#pragma once
// A battle field for the unit tests: a grid in a battle scene, the unit registry, the unit
// templates, and a stand-in fire control and health on every unit, reached through the unit
// seams exactly as the real ones are (installed by the rig, cleared when it goes).
//
//   battletest::UnitRig rig;
//   Building* b = rig.building(3, {4, 0, 0});                   // a gold mine with a centre
//   BEUnit* u = rig.spawn(1, {0, 0, 0});                        // an archer, group 0
//   u->SetState(UnitState::Chase, nullptr, {}, false);
//   rig.frames(10);
//   rig.fireOf(*u).fires                                         // what the fire control got
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/unit_kinds.h"
#include "battle/unit/unit_seams.h"
#include "battle/unit/unit_templates.h"
#include "client/definitions/building_type.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/layer_mask.h"
#include "tests/game/grid_support.h"

namespace battletest {

// Unit kinds of the unit templates.
inline constexpr int kArcher = 1;
inline constexpr int kHeavyBandit = 2;
inline constexpr int kWarrior = 4;
inline constexpr int kHealer = 6;

// Stands in for the fire control: the values the behaviour reads and the calls it made.
class FakeFire : public engine::Component {
  public:
    struct Shot {
        engine::Ref<engine::GameObject> target;
        bool attackMove = false;
    };
    UnitFireReading reading;
    std::vector<Shot> fires;
    int stops = 0;
    std::vector<int> anims;
    std::vector<float> damages;
};

// Stands in for the health: its values, the stats given at spawn and the calls.
class FakeHealth : public engine::Component {
  public:
    UnitHealthReading reading{true, false, 100.0f, 100.0f};
    float heal = 0.0f;
    std::string deadNotifier;
    int deadCalls = 0;
};

// Installs the unit seams onto the stand-ins for its lifetime.
class FakeSeams {
  public:
    FakeSeams() {
        UnitFireSeams::read.install([](engine::GameObject& go, UnitFireReading& out) {
            if (auto* f = go.GetComponent<FakeFire>())
                out = f->reading;
        });
        UnitFireSeams::fire.install(
            [](engine::GameObject& go, engine::Ref<engine::GameObject> target, bool move) {
                if (auto* f = go.GetComponent<FakeFire>()) {
                    f->fires.push_back({target, move});
                    f->reading.isFiring = true;
                }
            });
        UnitFireSeams::stop.install([](engine::GameObject& go) {
            if (auto* f = go.GetComponent<FakeFire>()) {
                ++f->stops;
                f->reading.isFiring = false;
            }
        });
        UnitFireSeams::setAnimState.install([](engine::GameObject& go, int state) {
            if (auto* f = go.GetComponent<FakeFire>())
                f->anims.push_back(state);
        });
        UnitFireSeams::calculateDamage.install([](engine::GameObject& go, float dps) {
            if (auto* f = go.GetComponent<FakeFire>())
                f->damages.push_back(dps);
        });
        UnitHealthSeams::read.install([](engine::GameObject& go, UnitHealthReading& out) {
            if (auto* h = go.GetComponent<FakeHealth>())
                out = h->reading;
        });
        UnitHealthSeams::setStats.install([](engine::GameObject& go, float health, float heal) {
            if (auto* h = go.GetComponent<FakeHealth>()) {
                h->reading.maxHealth = h->reading.health = health;
                h->heal = heal;
            }
        });
        UnitHealthSeams::setDeadNotifier.install(
            [](engine::GameObject& go, const std::string& name) {
                if (auto* h = go.GetComponent<FakeHealth>())
                    h->deadNotifier = name;
            });
        UnitHealthSeams::dead.install([](engine::GameObject& go) {
            if (auto* h = go.GetComponent<FakeHealth>())
                ++h->deadCalls;
            engine::Object::Destroy(&go);
        });
        UnitTemplateSeams::equip.install([](engine::GameObject& root, const UnitKind& kind) {
            auto* fire = root.AddComponent<FakeFire>();
            fire->reading.eu_type = kind.eu_type;
            fire->reading.f_rangeToShoot = kind.f_rangeToShoot;
            fire->reading.f_rangeStartToShoot = kind.f_rangeStartToShoot;
            root.AddComponent<FakeHealth>();
        });
    }
    ~FakeSeams() {
        UnitFireSeams::read.clear();
        UnitFireSeams::fire.clear();
        UnitFireSeams::stop.clear();
        UnitFireSeams::setAnimState.clear();
        UnitFireSeams::calculateDamage.clear();
        UnitHealthSeams::read.clear();
        UnitHealthSeams::setStats.clear();
        UnitHealthSeams::setDeadNotifier.clear();
        UnitHealthSeams::dead.clear();
        UnitTemplateSeams::equip.clear();
    }
    FakeSeams(const FakeSeams&) = delete;
    FakeSeams& operator=(const FakeSeams&) = delete;
};

class UnitRig {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    UnitRig() : grid(SceneType::Battle) {
        engine::LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"});
        RegisterUnitTemplates();
        engine::GameObject* go = engine::GameObject::Create("UnitManager");
        manager = go->AddComponent<BEUnitManager>();
        manager->trUnitRoot = engine::GameObject::Create("UnitRoot")->transform();
        manager->LoadUnitPrefabs();
    }
    ~UnitRig() { BEUnitManager::instance.reset(); }

    // A placed building of that id (category from the id: 2 is a wall), with a centre object
    // unless asked otherwise, standing at the position.
    Building* building(int id, const glm::vec3& at, bool withCentre = true) {
        engine::GameObject* go = engine::GameObject::Create("Building" + std::to_string(id));
        go->transform()->setPosition(at);
        auto* b = go->AddComponent<Building>();
        b->ID = id;
        const TargetType category =
            id == Building::ENERGY_SHIELD ? TargetType::Wall : TargetType::Building;
        b->bt = std::make_unique<BuildingType>(id, "B", 1, 1, category, nullptr, "", "");
        if (withCentre) {
            engine::GameObject* centre = engine::GameObject::Create("Center", go->transform());
            centre->setTag("Building");
            b->goCenter = centre;
        }
        BEGround::sBuilding entry;
        entry.ID = id;
        entry.building = b;
        grid.ground->Buildings.push_back(entry);
        return b;
    }

    // A unit of the kind from its template, through the local-stats form.
    BEUnit* spawn(int kind, const glm::vec3& at, int group = 0, float health = 100.0f) {
        TArmy army;
        army.Id = kind;
        army.Health = static_cast<int>(health);
        army.Damage = 10.0f;
        army.Heal = 4.0f;
        army.UniqueId = "army" + std::to_string(kind);
        return manager->Add(group, kind, 1, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), army);
    }

    static FakeFire& fireOf(const BEUnit& unit) { return *unit.GetComponent<FakeFire>(); }
    static FakeHealth& healthOf(const BEUnit& unit) { return *unit.GetComponent<FakeHealth>(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            grid.engine.step(kFrame);
    }

    FakeSeams seams;
    gridtest::GridRig grid;
    BEUnitManager* manager = nullptr;
};

}  // namespace battletest
