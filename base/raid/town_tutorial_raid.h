#pragma once
// TownTutorialRaid: the tutorial's demonstration raid on the player's own base, run on the
// town's controller object. The HUD is locked, the base's defences are armed with tutorial
// values, a ship flies in and drops five archers, the defences shoot them, and once every one
// of the five has been dropped and is dead the HUD is released and the server is asked for the
// next step.
//
//   startAttackSequence  at once: HUD off, KPlayerData::b_canTapTutorial false, tutorial panel
//                        hidden, the selected building landed, the defences armed; 1 s later
//                        AddShip((0, 0, -12), 1, 5)
//   AddShip              workers to safety, a ship from go_shipPrefab at (-50, 4, 0) flies to
//                        the point (4 above it); it goes 10 s after it was made
//   ShipArrived          the raid's ship only: a roar and the raider routine (addEnemyRoutine):
//                        five archers 0.1 s apart, each within 2 per axis of the deploy point
//   raidersGone          a raider died with no unit left in the registry: the raid ends only
//                        when all five have been dropped and none lives
//   continueTutorial     HUD and shop button on, b_canTapTutorial true, tutorial panel shown,
//                        the next step asked for with saving; once per raid
// A raid step that arrives while a raid runs changes nothing (no second ship, no more
// raiders, no second arming of the defences). Main thread only.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

class BEUnit;
class Ship;
namespace engine {
class GameObject;
class Template;
}  // namespace engine

class TownTutorialRaid : public engine::Component {
  public:
    static constexpr int kRaiders = 5;
    // The archer, at level 1, with the raid's own stats.
    static constexpr int kRaiderUnit = 1;
    static constexpr int kRaiderLevel = 1;
    static constexpr int kRaiderHealth = 50;
    static constexpr float kRaiderDamage = 5.0f;
    // Each raider lands this far (at most, per axis) from the deploy point.
    static constexpr float kRaiderSpread = 2.0f;
    static constexpr double kShipDelaySeconds = 1.0;
    static constexpr double kRaiderIntervalSeconds = 0.1;
    static constexpr float kShipLifeSeconds = 10.0f;
    // What the armed defences do during the raid (and for the rest of the scene).
    static constexpr float kDefenseDamage = 100.0f;
    static constexpr float kDefenseRange = 9.1f;
    static inline const glm::vec3 kDeployPoint{0.0f, 0.0f, -12.0f};
    static inline const glm::vec3 kShipStart{-50.0f, 4.0f, 0.0f};
    static inline const glm::vec3 kShipHeight{0.0f, 4.0f, 0.0f};
    static constexpr int kShipSelected = 1;
    static constexpr int kShipModel = 5;

    // The ship's template (the airship model with its Ship and level phases).
    std::shared_ptr<engine::Template> go_shipPrefab;
    // The running raider routine.
    engine::RoutineHandle addEnemyRoutine;

    // Starts the raid; false when one is running already (nothing changes then).
    bool startAttackSequence();
    // Flies one ship from the start point to pos (4 above it); pos is its deploy point.
    engine::GameObject* AddShip(const glm::vec3& pos, int selected, int model);
    void ShipArrived(Ship* ship);
    // The health's word that a raider died and no unit is left in the registry.
    void raidersGone();
    // Ends the raid: the HUD is released and the next step asked for.
    void continueTutorial();

    bool running() const { return running_; }
    // The raiders dropped by the raid running (or last run), in drop order.
    const std::vector<engine::Ref<BEUnit>>& raiders() const { return raiders_; }
    int liveRaiders() const;

    void OnDestroy() override;

  private:
    engine::Routine attackSequence();
    engine::Routine addEnemies(glm::vec3 deploy);
    void armDefenses();
    // HUD off, taps locked, tutorial panel hidden.
    void lock();

    bool running_ = false;
    bool arrived_ = false;
    engine::Ref<engine::GameObject> ship_;
    std::vector<engine::Ref<BEUnit>> raiders_;
    engine::Connection shipArrival_;
};
