#pragma once
// SkillProjectileLogic: what a skill's effect object (or one of the dragon's fireballs) does to
// what enters its trigger.
//   lightning  a building (or an object projectiles ignore) that enters takes the damage 0.7 s
//              later, if it still exists and the battle has not ended
//   heal       each unit that enters is healed by a 25th of the heal, at once and then every
//              0.28 s, 25 times (the routines end with the effect)
//   numb       a defence that enters is shocked (it neither aims nor fires) and taken from every
//              other numb; every building entered shows the numb's impact for the duration;
//              the shock ends when the defence leaves or the numb goes
//   fog        a unit inside cannot be targeted by defences (its l_smokeList holds the fog)
//   fire       a ball that meets the ground makes its impact (a skill KImpact with the ball's
//              damage) and goes back to the dragon's hand; a ball that has met no ground
//              kFireballFlightBound seconds after it was thrown goes back without an impact
// Nothing of it acts once the battle has ended. Main thread.
#include <memory>
#include <vector>

#include "battle/scene/scene_battle.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"

class BEUnit;
class KDefenseBase;
class SkillLogic;

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace engine

class SkillProjectileLogic : public engine::Component {
  public:
    using NumbList = std::vector<engine::Ref<SkillLogic>>;

    // Seconds after which a lightning strike lands on what entered.
    static constexpr float kLightningDelay = 0.7f;
    // The heal: ticks and seconds between them (25 ticks over 6.72 s).
    static constexpr int kHealTicks = 25;
    static constexpr float kHealGap = 0.28f;
    // A thrown fireball reaches its aim point in about 1 s; three times that and it has surely
    // missed the ground (thrown past the edge of the terrain), so it is taken back.
    static constexpr float kFireballFlightBound = 3.0f;

    SceneBattle::eSkills skill = SceneBattle::eS_NONE;
    float f_damage = 0.0f;
    float f_heal = 0.0f;
    float f_duration = 0.0f;
    std::shared_ptr<engine::Template> go_impactPrefab;
    std::shared_ptr<engine::Template> go_overtimeImpactPrefab;
    std::vector<engine::Ref<BEUnit>> units;
    std::vector<engine::Ref<KDefenseBase>> buildings;
    engine::Ref<engine::ParticleSystem> ps_impact;
    engine::Ref<engine::ParticleSystem> ps_self;
    std::shared_ptr<NumbList> l_numbCollection;

    void InitSkill(float dmg, float heal, float duration);
    void addNumbs(std::shared_ptr<NumbList> numbs) { l_numbCollection = std::move(numbs); }

    // Seconds the fireball has been in flight since it was last thrown.
    float flightTime() const { return flightTime_; }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    void timeParticles();
    void timeParticle(engine::ParticleSystem* system, bool withLifetime) const;
    void enterLightning(engine::GameObject& other);
    void enterHeal(engine::GameObject& other);
    void enterNumb(engine::GameObject& other);
    void enterFog(engine::GameObject& other);
    void fireballLands();
    void endShocks();
    void leaveFog();
    engine::Routine strikeLater(engine::Ref<engine::GameObject> target);
    engine::Routine healUnit(engine::Ref<engine::GameObject> unit);

    float flightTime_ = 0.0f;
    bool selfStarted_ = false;
};

// True once the battle's end report has been taken (nothing of a skill acts after it).
bool SkillBattleEnded();
