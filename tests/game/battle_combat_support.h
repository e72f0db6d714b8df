/*
 * Connects battle code to plain containers that a test can fill and read. While the engine steps,
 * the installed callbacks append to hits, impacts and deaths, and answer queries from velocities,
 * fogged, healths and the shot ranges. Those answers are looked up at call time, so a test may
 * change them between steps. Objects are matched by name, so names should be distinct within a
 * test. The seams are shared by the whole program, so only one rig should exist at a time.
 */
#pragma once
// A small combat rig for the projectile, defence and turret tests: an engine on its manual clock
// with the battle's physics layers, targets to shoot at, and the health, impact and unit seams
// filled with recorders (cleared again when the rig goes).
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/defense/defense_seams.h"
#include "battle/projectile/projectile_seams.h"
#include "battle/turret/turret_seams.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"

namespace combattest {

// Holds the object's name and not a pointer, so a record can still be read after the object is
// gone. The time is game time.
struct Hit {
    std::string object;
    float amount = 0.0f;
    float time = 0.0f;
};

class CombatRig {
  public:
    CombatRig() {
        // Layers are registered before any object is made, because named() looks a layer up by its
        // tag.
        engine::LayerMask::RegisterLayers({"Unit", "Building", "Ground", "IgnoreByProjectile"});
        // A fixed seed gives each rig the same random sequence, whatever ran before it.
        engine::Random::InitState(7);
        ProjectileSeams::onDamage.install([this](engine::GameObject& go, float amount) {
            hits.push_back({go.name(), amount, engine::Time::time()});
        });
        // Keeps the whole of the latest shot in lastImpact, while the list holds only its damage.
        // Setting has reports that the object has an impact set, which holds here for any object.
        ProjectileSeams::impactSet.install(
            [this](engine::GameObject& go, const ImpactShot& shot, bool& has) {
                impacts.push_back({go.name(), shot.f_damage, engine::Time::time()});
                lastImpact = shot;
                has = true;
            });
        ProjectileSeams::unitVelocity.install(
            [this](engine::GameObject& go, glm::vec3& velocity, bool& isUnit) {
                // Other objects leave both outputs as the caller set them. A unit with no entry in
                // velocities is still reported as a unit, with its velocity untouched.
                if (!go.CompareTag("Unit"))
                    return;
                isUnit = true;
                auto it = velocities.find(go.name());
                if (it != velocities.end())
                    velocity = it->second;
            });
        ProjectileSeams::unitShotRange.install(
            [this](engine::GameObject&, float& start, float& range) {
                start = shotStartRange;
                range = shotRange;
            });
        DefenseSeams::unitCanBeTargeted.install(
            [this](engine::GameObject& go, bool& isUnit, bool& canBeTargeted) {
                if (!go.CompareTag("Unit"))
                    return;
                isUnit = true;
                // A fogged unit remains a unit; it just cannot be targeted.
                canBeTargeted = !fogged.count(go.name());
            });
        DefenseSeams::health.install([this](engine::GameObject& go, bool& has, float& value) {
            auto it = healths.find(go.name());
            // An object counts as having health only once the test has put its name in healths.
            if (it == healths.end())
                return;
            has = true;
            value = it->second;
        });
        TurretSeams::dead.install([this](engine::GameObject& go) { deaths.push_back(go.name()); });
    }
    // The callbacks hold a pointer to this rig, so they are removed before its members are
    // destroyed. unitTarget is not installed here but is cleared as well, so one set by a test
    // does not carry over into the next.
    ~CombatRig() {
        ProjectileSeams::onDamage.clear();
        ProjectileSeams::impactSet.clear();
        ProjectileSeams::unitVelocity.clear();
        ProjectileSeams::unitShotRange.clear();
        DefenseSeams::unitCanBeTargeted.clear();
        DefenseSeams::health.clear();
        TurretSeams::dead.clear();
        TurretSeams::unitTarget.clear();
    }
    // A copy would leave the callbacks recording into the original, and destroying either one
    // would clear the seams for both.
    CombatRig(const CombatRig&) = delete;
    CombatRig& operator=(const CombatRig&) = delete;

    engine::GameObject* unit(const std::string& name, const glm::vec3& position,
                             float radius = 0.3f) {
        return target(name, "Unit", position, radius);
    }
    engine::GameObject* building(const std::string& name, const glm::vec3& position) {
        engine::GameObject* go = named(name, "Building", position);
        go->AddComponent<engine::BoxCollider>()->setSize(glm::vec3(1.0f));
        return go;
    }
    // A flat ground whose top is at height 0.
    engine::GameObject* ground() {
        engine::GameObject* go = named("Ground", "Ground", glm::vec3(0.0f, -0.5f, 0.0f));
        // The centre is at -0.5 and the height is 1, so the top is at 0. The ground reaches 100
        // from the origin each way along x and z.
        go->AddComponent<engine::BoundsCollider>()->setSize(glm::vec3(200.0f, 1.0f, 200.0f));
        return go;
    }

    // Steps frames of 1/60 s until `seconds` of game time have passed.
    void runFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, where plain
        // truncation would run 19.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine_.step();
    }
    // Steps until the condition holds or the time runs out; whether it held.
    template <class F>
    bool runUntil(F&& condition, double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Checked before each step, so a condition that already holds uses no frame. The check
            // after the loop covers the last step.
            if (condition())
                return true;
            engine_.step();
        }
        return condition();
    }
    // Returns copies in the order the hits were recorded, so later steps do not change the result.
    std::vector<Hit> hitsOn(const std::string& name) const {
        std::vector<Hit> out;
        for (const Hit& hit : hits)
            if (hit.object == name)
                out.push_back(hit);
        return out;
    }

    engine::Engine& engine() { return engine_; }

    std::vector<Hit> hits;
    std::vector<Hit> impacts;
    ImpactShot lastImpact;
    std::map<std::string, glm::vec3> velocities;
    std::set<std::string> fogged;
    std::map<std::string, float> healths;
    std::vector<std::string> deaths;
    float shotStartRange = 0.0f;
    float shotRange = 100.0f;

  private:
    // The tag is also used as the layer name, so it has to be one of the layers registered in the
    // constructor.
    engine::GameObject* named(const std::string& name, const char* tag, const glm::vec3& position) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setTag(tag);
        go->setLayer(engine::LayerMask::NameToLayer(tag));
        go->transform()->setPosition(position);
        return go;
    }
    engine::GameObject* target(const std::string& name, const char* tag, const glm::vec3& position,
                               float radius) {
        engine::GameObject* go = named(name, tag, position);
        go->AddComponent<engine::SphereCollider>()->setRadius(radius);
        return go;
    }

    // Declared last, so it is destroyed first, while the containers above still exist.
    engine::Engine engine_;
};

}  // namespace combattest
