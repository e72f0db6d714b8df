/*
 * Applies a skill's effect to the objects that cross its trigger, with the skill value choosing
 * the branch in each callback. InitSkill supplies damage, heal and duration, and the enter
 * handlers read them later, so it has to run before anything enters. Numb and fog also record whom
 * they hold in buildings and units; OnTriggerExit and OnDestroy use those lists to undo the mark
 * left on the defence or unit. Lightning and heal work through coroutines that hold a Ref to their
 * target and look it up again after each wait.
 */
#include "battle/skill/skill_projectile_logic.h"

#include <algorithm>

#include "battle/defense/k_defense_base.h"
#include "battle/health/be_health.h"
#include "battle/health/k_impact.h"
#include "battle/health/overtime_dmg.h"
#include "battle/skill/skill_logic.h"
#include "battle/unit/be_unit.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

namespace {

constexpr glm::vec3 kModelForward{0.0f, 0.0f, 1.0f};

// Removes every entry that points at item, so duplicates go together; a list without it stays as
// it is.
template <class T>
void eraseRef(std::vector<engine::Ref<T>>& list, const T* item) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [item](const engine::Ref<T>& entry) { return entry.get() == item; }),
               list.end());
}

}  // namespace

bool SkillBattleEnded() {
    const SceneBattle* battle = SceneBattle::instance.get();
    // With no battle scene this is false, so effects still act then.
    return battle && (battle->GameEnd || battle->skillsStopped());
}

void SkillProjectileLogic::Start() {
    // The lists start empty with each effect; an InitSkill before Start keeps its values.
    units.clear();
    buildings.clear();
}

void SkillProjectileLogic::OnEnable() {
    // A fireball is switched off and on again between throws, so each activation starts its flight
    // time from zero.
    flightTime_ = 0.0f;
}

void SkillProjectileLogic::Update() {
    // The flight bound applies to fireballs alone; other effects are not timed out here.
    if (skill != SceneBattle::eS_FIRE)
        return;
    flightTime_ += engine::Time::deltaTime();
    if (flightTime_ > kFireballFlightBound)
        gameObject()->SetActive(false);
}

// ---- particle durations ----

void SkillProjectileLogic::InitSkill(float dmg, float heal, float duration) {
    f_damage = dmg;
    f_heal = heal;
    f_duration = duration;
    // Fog stores its system in ps_self, so a second InitSkill does not restart the mist. Numb and
    // flare leave ps_self empty here and are timed anew on each call.
    if (!ps_self)
        timeParticles();
}

void SkillProjectileLogic::timeParticle(engine::ParticleSystem* system, bool withLifetime) const {
    if (!system)
        return;
    // The system is stopped while its times change and then played from the start with the new
    // ones.
    system->Stop();
    system->duration = f_duration;
    // With the lifetime set as well, a particle born at the start lasts as long as the whole
    // effect; without it the system keeps the lifetime it was built with.
    if (withLifetime)
        system->startLifetime = f_duration;
    system->Play();
}

void SkillProjectileLogic::timeParticles() {
    engine::Transform* root = transform();
    auto systemOf = [](engine::Transform* tr) {
        return tr ? tr->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
    };
    // Children are found by the names that the effect templates give them, so a renamed child
    // would silently keep its built-in duration. Heal is not handled here: its system is started
    // by enterHeal.
    switch (skill) {
        case SceneBattle::eS_FOG:
            for (engine::Transform* child : root->children()) {
                if (child->gameObject()->name() != "Mist")
                    continue;
                ps_self = systemOf(child);
                timeParticle(ps_self.get(), true);
                break;
            }
            break;
        case SceneBattle::eS_NUMB:
            for (engine::Transform* child : root->children()) {
                const std::string& name = child->gameObject()->name();
                if (name == "Base_circle") {
                    timeParticle(systemOf(child), true);
                    engine::Transform* first =
                        child->childCount() > 0 ? child->GetChild(0) : nullptr;
                    // A missing child or particle system is harmless: systemOf passes null on and
                    // timeParticle ignores it.
                    timeParticle(systemOf(first), true);
                    if (first && first->childCount() > 0)
                        timeParticle(systemOf(first->GetChild(0)), true);
                } else if (name == "electric") {
                    timeParticle(systemOf(child), true);
                }
            }
            break;
        case SceneBattle::eS_FLARE:
            for (engine::Transform* child : root->children()) {
                const std::string& name = child->gameObject()->name();
                if (name == "shadow")
                    timeParticle(systemOf(child), true);
                else if (name == "smoke" || name == "fire")
                    timeParticle(systemOf(child), false);
            }
            break;
        default:
            break;
    }
}

// ---- what enters ----

void SkillProjectileLogic::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject() || SkillBattleEnded())
        return;
    engine::GameObject& go = *other->gameObject();
    switch (skill) {
        case SceneBattle::eS_LIGHTNING:
            enterLightning(go);
            break;
        case SceneBattle::eS_HEAL:
            enterHeal(go);
            break;
        case SceneBattle::eS_NUMB:
            enterNumb(go);
            break;
        case SceneBattle::eS_FOG:
            enterFog(go);
            break;
        case SceneBattle::eS_FIRE:
            if (go.CompareTag("Ground"))
                fireballLands();
            break;
        default:
            break;
    }
}

void SkillProjectileLogic::OnTriggerExit(engine::Collider* other) {
    // Unlike entering, leaving is not held back by the end of the battle, so a shock or a fog
    // entry is still taken off.
    if (!other || !other->gameObject())
        return;
    engine::GameObject& go = *other->gameObject();
    if (skill == SceneBattle::eS_NUMB && go.CompareTag("Building")) {
        if (KDefenseBase* defense = go.GetComponent<KDefenseBase>()) {
            defense->b_isShock = false;
            eraseRef(buildings, defense);
        }
    } else if (skill == SceneBattle::eS_FOG && go.CompareTag("Unit")) {
        if (BEUnit* unit = go.GetComponent<BEUnit>()) {
            eraseRef(unit->l_smokeList, gameObject());
            eraseRef(units, unit);
        }
    }
}

void SkillProjectileLogic::enterLightning(engine::GameObject& other) {
    // The strike is only scheduled here; leaving the trigger does not cancel it, as OnTriggerExit
    // has no branch for lightning.
    if (other.CompareTag("Building") || other.CompareTag("IgnoreByProjectile"))
        StartCoroutine(strikeLater(&other));
}

engine::Routine SkillProjectileLogic::strikeLater(engine::Ref<engine::GameObject> target) {
    co_await engine::wait::seconds(kLightningDelay);
    // The battle may have ended meanwhile: a strike landing after the end hurts nothing.
    if (SkillBattleEnded())
        co_return;
    // The Ref reads as null if the target was destroyed during the delay, and the strike then does
    // nothing.
    if (engine::GameObject* go = target.get())
        if (BEHealth* health = go->GetComponent<BEHealth>())
            health->OnDamage(f_damage);
}

void SkillProjectileLogic::enterHeal(engine::GameObject& other) {
    if (!other.CompareTag("Unit"))
        return;
    // The effect's own particles start with the first unit that enters, and later units do not
    // restart them.
    if (!selfStarted_) {
        selfStarted_ = true;
        ps_self = GetComponent<engine::ParticleSystem>();
        timeParticle(ps_self.get(), false);
    }
    // Each entry gets a routine of its own. Leaving the trigger does not stop it, so a unit that
    // walks out still receives its remaining ticks.
    StartCoroutine(healUnit(&other));
}

engine::Routine SkillProjectileLogic::healUnit(engine::Ref<engine::GameObject> unit) {
    // Each tick is timed from the first, so the waits do not add up frame by frame.
    const double first = engine::Time::timeAsDouble();
    for (int tick = 0; tick < kHealTicks; ++tick) {
        if (tick > 0) {
            // Tick 3 is due 0.84 s after the first. If the routine wakes late and that moment has
            // passed, max() turns the negative wait into zero and the schedule catches up.
            const double due = first + tick * static_cast<double>(kHealGap);
            co_await engine::wait::seconds(std::max(0.0, due - engine::Time::timeAsDouble()));
        }
        engine::GameObject* go = unit.get();
        if (!go || SkillBattleEnded())
            co_return;
        BEHealth* health = go->GetComponent<BEHealth>();
        if (!health)
            co_return;
        // A tick that finds health above the maximum cuts it back and heals nothing. Otherwise
        // healing is negative damage: a heal of 100 gives OnDamage(-4) per tick.
        if (health->health > health->maxHealth)
            health->health = health->maxHealth;
        else
            health->OnDamage(-f_heal / static_cast<float>(kHealTicks));
    }
}

void SkillProjectileLogic::enterNumb(engine::GameObject& other) {
    if (!other.CompareTag("Building"))
        return;
    // A building without a KDefenseBase skips the shock but still gets the impact below.
    if (KDefenseBase* defense = other.GetComponent<KDefenseBase>()) {
        if (l_numbCollection)
            for (const engine::Ref<SkillLogic>& numb : *l_numbCollection) {
                SkillLogic* logic = numb.get();
                SkillProjectileLogic* effect =
                    logic ? logic->skill_projectile_logic.get() : nullptr;
                // The older numb forgets this defence, so its endShocks passes it by and cannot
                // end the shock that this newer numb has just taken over.
                if (effect && effect != this)
                    eraseRef(effect->buildings, defense);
            }
        defense->b_isShock = true;
        // A defence that enters again while still listed is not added twice.
        if (std::find(buildings.begin(), buildings.end(), engine::Ref<KDefenseBase>(defense)) ==
            buildings.end())
            buildings.emplace_back(defense);
    }
    // The impact keeps the building's health bar showing while the numb lasts.
    if (!go_impactPrefab)
        return;
    // The impact becomes a child of the building, and the zero local position puts it at the
    // building's own origin.
    engine::GameObject* made = engine::Object::Instantiate(go_impactPrefab, other.transform());
    if (!made)
        return;
    made->transform()->setLocalPosition(glm::vec3(0.0f));
    if (OvertimeDmg* overtime = made->GetComponent<OvertimeDmg>())
        overtime->InitOvertimeDamage(0.0f, f_duration, 0.0f, other.GetComponent<BEHealth>(), true);
}

void SkillProjectileLogic::enterFog(engine::GameObject& other) {
    if (!other.CompareTag("Unit"))
        return;
    BEUnit* unit = other.GetComponent<BEUnit>();
    if (!unit)
        return;
    // The fog is noted on the unit and the unit on the fog: the first is what marks the unit as
    // hidden, the second lets leaveFog find it when the fog is destroyed.
    unit->l_smokeList.emplace_back(gameObject());
    units.emplace_back(unit);
}

void SkillProjectileLogic::fireballLands() {
    // One impact object is made at the first landing and reused for later ones; a new one is made
    // only when ps_impact reads as empty.
    if (!ps_impact && go_impactPrefab)
        if (engine::GameObject* made = engine::Object::Instantiate(go_impactPrefab))
            ps_impact = made->GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* impact = ps_impact.get()) {
        engine::GameObject* go = impact->gameObject();
        // The damage is written at each landing, since InitSkill may have changed it since the
        // last one.
        if (KImpact* area = go->GetComponent<KImpact>())
            area->f_damage = f_damage;
        const glm::vec3 position = transform()->position();
        go->transform()->setPosition(position);
        // The impact's +z axis is turned towards the direction from the world origin to the
        // landing point: a landing at (3, 0, 4) gives (0.6, 0, 0.8).
        go->transform()->setRotation(engine::Quaternion::FromToRotation(
            kModelForward, engine::Vector3::Normalize(position)));
        if (!go->activeSelf())
            go->SetActive(true);
        impact->Play();
    }
    // The ball is switched off even when no impact could be made, so it never stays on the ground.
    gameObject()->SetActive(false);
}

// ---- the end of the effect ----

void SkillProjectileLogic::OnDestroy() {
    // Only numb and fog leave a mark on others that has to be undone; the remaining skills need
    // nothing here.
    if (skill == SceneBattle::eS_NUMB)
        endShocks();
    else if (skill == SceneBattle::eS_FOG)
        leaveFog();
}

void SkillProjectileLogic::endShocks() {
    // Defences destroyed in the meantime read as null and are skipped.
    for (const engine::Ref<KDefenseBase>& defense : buildings)
        if (KDefenseBase* d = defense.get())
            d->b_isShock = false;
    buildings.clear();
}

void SkillProjectileLogic::leaveFog() {
    // This fog reads as gone already; every entry that reads so leaves the unit's list.
    for (const engine::Ref<BEUnit>& unit : units)
        if (BEUnit* u = unit.get())
            u->l_smokeList.erase(
                std::remove_if(u->l_smokeList.begin(), u->l_smokeList.end(),
                               [](const engine::Ref<engine::GameObject>& fog) { return !fog; }),
                u->l_smokeList.end());
    units.clear();
}
