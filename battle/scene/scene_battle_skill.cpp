// The battle's skills: doSkill and the seven effects, the dragon's fireballs and turn, the
// summoned mini dragons, and the stop of all of them at the battle's end.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/building/building.h"
#include "base/dragon/dragon_base_battle.h"
#include "battle/fire/k_unit_base.h"
#include "battle/fire/k_unit_weapon.h"
#include "battle/health/be_health.h"
#include "battle/scene/scene_battle.h"
#include "battle/skill/skill_logic.h"
#include "battle/skill/skill_projectile_logic.h"
#include "battle/skill/skill_seams.h"
#include "battle/skill/skill_templates.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "client/types/attack_records.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"

namespace {

using engine::GameObject;
using eSound = KAudioManager::eSound;

constexpr int kTutorialUseSkillStep = 26;
// Lightning and heal objects are destroyed after these fixed lives in seconds, whatever the
// skill's own duration says; flare, numb and fog pass values.duration to Destroy instead.
constexpr float kLightningLife = 3.0f;
constexpr float kHealLife = 7.0f;
// Serves as both the size of the fireball pool and the divisor of the skill's damage. placeFog
// divides by it too, so changing the count also changes the damage handed to the fog.
constexpr int kFireballs = 15;
// Seconds between two throws: a full volley of 15 puts its last ball in the air 14 * 0.35 = 4.9 s
// after the first.
constexpr float kFireballGap = 0.35f;
constexpr float kFireballSpread = 1.5f;
constexpr float kDragonGap = 0.1f;
constexpr float kDragonSpread = 1.5f;
constexpr float kDragonScale = 0.3f;
constexpr float kDragonDamage = 135.0f;
constexpr float kDragonHealth = 400.0f;
constexpr float kDragonTurnSpeed = 10.0f;
constexpr float kFlareRaise = 2.0f;

// Gives null both for a null object and for one without the component, so callers need a single
// test.
SkillProjectileLogic* effectOf(GameObject* go) {
    return go ? go->GetComponent<SkillProjectileLogic>() : nullptr;
}

SkillLogic* timerOf(GameObject* go) {
    return go ? go->GetComponent<SkillLogic>() : nullptr;
}

// Damage is passed apart from values because fire and fog hand over a share of it, while heal and
// duration go through unchanged. An object without the effect component is left as it is.
void initSkill(GameObject* go, float damage, const SkillValues& values) {
    if (SkillProjectileLogic* effect = effectOf(go))
        effect->InitSkill(damage, values.Heal, values.duration);
}

}  // namespace

// The result is a slot in l_skills, so the templates there must stand in this order. Any other
// skill, eS_NONE included, gives -1, which createEffect turns into a warning and a null.
int SceneBattle::convertSkillIDToindex(int skill) {
    switch (skill) {
        case eS_LIGHTNING:
            return 0;
        case eS_FLARE:
            return 1;
        case eS_NUMB:
            return 2;
        case eS_FIRE:
            return 3;
        case eS_FOG:
            return 4;
        case eS_SUMMON:
            return 5;
        case eS_HEAL:
            return 6;
        default:
            return -1;
    }
}

// Only remembers the choice; doSkill acts on it and clears it after placing, so each placement
// needs a new selection.
void SceneBattle::UseSkill(eSkills skill) {
    es_currentSkill = skill;
}

// Fills out from the first source that answers. Once the seam call returns true its verdict is
// final, even when it reports no values, and Items is not searched.
bool SceneBattle::selectedSkillValues(SkillValues& out) const {
    bool has = false;
    if (SkillSeams::selectedSkill.call(out, has))
        return has;
    // No button seam: the army's record of the selected skill carries the same values.
    const KAttackUnits::Skill* record = nullptr;
    // ItemSelected may be out of range or point at another skill's record, so both are checked
    // before it is used. With four items, -1 or 4 falls through to the search below.
    if (ItemSelected >= 0 && ItemSelected < static_cast<int>(Items.size()) &&
        Items[static_cast<std::size_t>(ItemSelected)].Id == es_currentSkill)
        record = &Items[static_cast<std::size_t>(ItemSelected)];
    // Runs only when the selected slot did not match, and stops at the first record with the right
    // Id, so among duplicates the earliest wins.
    for (std::size_t i = 0; !record && i < Items.size(); ++i)
        if (Items[i].Id == es_currentSkill)
            record = &Items[i];
    if (!record)
        return false;
    out.damage = record->Damage;
    out.Heal = record->Heal;
    out.duration = record->Duration;
    out.dragonCount = record->DragonCount;
    out.uniqueID = record->UniqueId.value_or("");
    return true;
}

// Carries one use from tap to effect in a fixed order: start the attack if needed, report the use,
// then place the effect. The start request therefore goes out ahead of the first skill report.
void SceneBattle::doSkill(const glm::vec3& _pos, GameObject* _center, GameObject* _area) {
    if (GameEnd) {
        // The server has ended the attack: a use now would be reported into a closed battle.
        engine::Log::info("Battle: skill after the end ignored");
        return;
    }
    auto manager = KCommManager::instance.load();
    if (KPlayerData::i_currentTutorialState.load() == kTutorialUseSkillStep && manager)
        manager->getTutorialObject(false);
    // Stands before the eS_NONE test, so a call with no skill selected still sends the start
    // request.
    if (!InGame)
        GameStart();
    if (es_currentSkill == eS_NONE)
        return;
    // Missing values are logged but do not stop the use: the report and the placement go on with
    // whatever values holds at this point.
    SkillValues values;
    if (!selectedSkillValues(values))
        engine::Log::warning("Battle: no values for skill " + std::to_string(es_currentSkill));
    KAttackReport used;
    used.useSkill = true;
    used.skill_uniqeid = values.uniqueID;
    engine::Log::info("Battle: skill " + values.uniqueID + " used at (" +
                      std::to_string(std::lround(_pos.x)) + ", " +
                      std::to_string(std::lround(_pos.z)) + ")");
    // Sent before any effect is created, so the server hears of the use even if createEffect then
    // finds no template.
    if (manager)
        manager->reportAttackState(used);
    if (es_currentSkill == eS_FLARE && !_center)
        return;  // reported, nothing placed
    switch (es_currentSkill) {
        case eS_LIGHTNING:
            placeLightning(_pos, values);
            break;
        case eS_FLARE:
            placeFlare(_pos, _center, _area, values);
            break;
        case eS_HEAL:
            placeHeal(_pos, values);
            break;
        case eS_NUMB:
            placeNumb(_pos, values);
            break;
        case eS_FIRE:
            placeFire(_pos, values);
            break;
        case eS_FOG:
            placeFog(_pos, values);
            break;
        case eS_SUMMON:
            placeSummon(_pos, values);
            break;
        default:
            break;
    }
    // Clearing the selection makes a further call stop at the eS_NONE test until UseSkill picks a
    // skill again.
    es_currentSkill = eS_NONE;
}

// Returns null, after a warning, for an unknown skill, an l_skills list too short for the index,
// or an empty slot. Callers must test the result before using it.
GameObject* SceneBattle::createEffect(eSkills skill, const glm::vec3& pos) {
    const int index = convertSkillIDToindex(skill);
    if (index < 0 || index >= static_cast<int>(l_skills.size()) ||
        !l_skills[static_cast<std::size_t>(index)]) {
        engine::Log::warning("Battle: no effect template for skill " + std::to_string(skill));
        return nullptr;
    }
    // glm's constructor takes w first, so this is the identity rotation.
    return engine::Object::Instantiate(l_skills[static_cast<std::size_t>(index)], pos,
                                       glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
}

// ---- the seven skills ----

void SceneBattle::placeLightning(const glm::vec3& pos, const SkillValues& values) {
    // Played before the effect is created, so the sound is heard even when the template is
    // missing; flare, heal, numb and fog play theirs only once the effect exists.
    KAudioManager::PlayOneShot(eSound::eS_SKILL_10, 1.0F);
    GameObject* effect = createEffect(eS_LIGHTNING, pos);
    if (!effect)
        return;
    initSkill(effect, values.damage, values);
    engine::Object::Destroy(effect, kLightningLife);
}

// Works in two ways. With area and center the flare stands above the building, its selection ring
// lights up and the units are given center as their target; otherwise it stands at pos and the
// units are given the flare itself to move to. Either way it replaces the flares before it.
void SceneBattle::placeFlare(const glm::vec3& pos, GameObject* center, GameObject* area,
                             const SkillValues& values) {
    // Must be looked up before the list is cleared below: the ring code needs to know which
    // building the last living flare marked.
    SkillLogic* live = nullptr;
    if (l_flares)
        for (const engine::Ref<SkillLogic>& flare : *l_flares)
            if (flare)
                live = flare.get();
    Building* building = nullptr;
    glm::vec3 at = pos;
    if (area && center) {
        // The Building component is looked for on center's parent. Without one there is no ring
        // and no building id, but the flare is still raised and the units still get center as
        // their target.
        engine::Transform* parent = center->transform()->parent();
        building = parent ? parent->gameObject()->GetComponent<Building>() : nullptr;
        at = center->transform()->position() + glm::vec3(0.0F, kFlareRaise, 0.0F);
        if (GameObject* ring = building ? building->go_buildingSelection.get() : nullptr) {
            ring->SetActive(true);
            // The ring reaches past the footprint: a building 3 tiles wide gets a scale of 5.
            ring->transform()->setLocalScale(glm::vec3(building->tileSize.x + 2.0F));
            // On the same building the earlier timer would switch the ring off while the new flare
            // still burns, so it is stopped first. On another building it keeps running and puts
            // out that building's own ring.
            if (live && live->buildingUniqueID == building->s_UniqueID)
                StopCoroutine(c_buildingSelection);
            c_buildingSelection = StartCoroutine(deactivateAfter(values.duration, ring));
        }
    }
    GameObject* flare = createEffect(eS_FLARE, at);
    if (!flare)
        return;
    if (area && center)
        for (engine::Transform* shadow : flare->transform()->FindAllDeep("shadow"))
            shadow->gameObject()->SetActive(false);
    // The newer flare takes the units over: the older one will release nobody.
    if (!l_flares)
        l_flares = std::make_shared<std::vector<engine::Ref<SkillLogic>>>();
    for (const engine::Ref<SkillLogic>& older : *l_flares)
        if (SkillLogic* logic = older.get(); logic && !logic->l_units.empty())
            logic->l_units.resetToEmpty();
    // From here the list holds at most the flare being placed, which is added below if it has a
    // SkillLogic.
    l_flares->clear();
    BEUnitManager* registry = BEUnitManager::instance.get();
    if (registry) {
        // The loop walks a copy, so a change to the registry's groups during the target calls
        // cannot invalidate the iteration.
        const std::vector<BEUnitManager::Group> groups = registry->UnitGroups;
        for (const BEUnitManager::Group& group : groups)
            for (const engine::Ref<BEUnit>& unit : group) {
                BEUnit* u = unit.get();
                if (!u || u->ePreferType == TargetType::UNIT)
                    continue;  // the healers keep their work
                u->TargetReset();
                if (area && center) {
                    u->go_needToFind = center;
                    u->b_needToFind = true;
                    u->TargetSet(center);
                } else {
                    u->go_flareToMove = flare;
                }
            }
    }
    SkillLogic* logic = timerOf(flare);
    if (logic) {
        if (registry)
            logic->l_units.aliasRegistry(*registry);
        // Kept for the next flare, which compares it with its own building to decide whether the
        // ring's timer must be stopped.
        if (building)
            logic->buildingUniqueID = building->s_UniqueID;
        l_flares->emplace_back(logic);
    }
    initSkill(flare, values.damage, values);
    if (logic)
        logic->InitTime(values.duration, true, center);
    KAudioManager::PlayOneShot(eSound::eS_SKILL_11, 1.0F);
    engine::Object::Destroy(flare, values.duration);
}

void SceneBattle::placeHeal(const glm::vec3& pos, const SkillValues& values) {
    GameObject* effect = createEffect(eS_HEAL, pos);
    if (!effect)
        return;
    initSkill(effect, values.damage, values);
    // The timer gets the skill's duration, but the object goes after kHealLife: a duration above 7
    // s would be cut short by the Destroy below.
    if (SkillLogic* logic = timerOf(effect))
        logic->InitTime(values.duration, false, nullptr);
    KAudioManager::PlayOneShot(eSound::eS_SKILL_12, 1.0F);
    engine::Object::Destroy(effect, kHealLife);
}

void SceneBattle::placeNumb(const glm::vec3& pos, const SkillValues& values) {
    GameObject* effect = createEffect(eS_NUMB, pos);
    if (!effect)
        return;
    initSkill(effect, values.damage, values);
    SkillLogic* logic = timerOf(effect);
    if (logic)
        logic->InitTime(values.duration, false, nullptr);
    if (!l_numbs)
        l_numbs = std::make_shared<std::vector<engine::Ref<SkillLogic>>>();
    // Numbs whose objects are gone leave the shared list before the new one joins, so it does not
    // fill with dead references.
    std::erase_if(*l_numbs, [](const engine::Ref<SkillLogic>& numb) { return !numb; });
    // Every numb shares the one list, the first one too: a defence it shocks is then taken
    // from the numbs placed before it.
    if (SkillProjectileLogic* numbEffect = effectOf(effect))
        numbEffect->addNumbs(l_numbs);
    // Joins after the list was handed over, so at that moment the list holds just the earlier
    // numbs; being shared, it shows this one afterwards as well.
    if (logic)
        l_numbs->emplace_back(logic);
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) {
        // The system is stopped while its duration changes and then restarted, so it plays from
        // the beginning with the skill's length.
        particles->Stop();
        particles->duration = values.duration;
        particles->Play();
    }
    KAudioManager::PlayOneShot(eSound::eS_SKILL_13, 1.0F);
    engine::Object::Destroy(effect, values.duration);
}

// The first use builds a pool of inactive balls under the dragon's projectile root; later uses
// throw the same balls again, with the damage, heal and duration set at that first use.
void SceneBattle::placeFire(const glm::vec3& pos, const SkillValues& values) {
    DragonBaseBattle* dragon = db_Dragon.get();
    engine::Transform* root = dragon ? dragon->go_ProjectileRoot.get() : nullptr;
    if (!l_fireSkill) {
        l_fireSkill = std::make_shared<std::vector<engine::Ref<GameObject>>>();
        // While this is set, setDragonTurnTarget starts no turn and updateSkills leaves the
        // dragon's rotation alone.
        b_isFireLogicActive = true;
        const int index = convertSkillIDToindex(eS_FIRE);
        const auto& ball = index < static_cast<int>(l_skills.size())
                               ? l_skills[static_cast<std::size_t>(index)]
                               : nullptr;
        // Root and template are part of the condition, so without a dragon or a fire template no
        // ball is made and the warning below follows.
        for (int i = 0; root && ball && i < kFireballs; ++i) {
            GameObject* made = engine::Object::Instantiate(ball, root, false);
            if (!made)
                continue;
            made->transform()->setLocalPosition(glm::vec3(0.0F));
            made->transform()->setLocalRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
            // Each ball carries an equal share: a skill damage of 300 gives 300 / 15 = 20 per
            // ball.
            initSkill(made, values.damage / static_cast<float>(kFireballs), values);
            // Inactive means free to throw: FireBalls skips any ball that is still active.
            made->SetActive(false);
            l_fireSkill->emplace_back(made);
        }
        if (l_fireSkill->empty())
            engine::Log::warning("Battle: the dragon has no fireballs to throw");
    }
    es_currentSkill = eS_NONE;
    // The handle is kept so that stopSkills can break off the volley.
    fireRoutine_ = StartCoroutine(FireBalls(pos));
}

// Throws the free balls one after another. Ball, dragon and root are looked up anew on every pass,
// because any of them may vanish during the wait; without a root the volley ends.
engine::Routine SceneBattle::FireBalls(glm::vec3 _pos) {
    // Holding its own shared pointer keeps the list alive for as long as the volley runs.
    auto balls = l_fireSkill;
    for (std::size_t i = 0; balls && i < balls->size(); ++i) {
        if (SkillBattleEnded())
            co_return;
        GameObject* ball = (*balls)[i].get();
        DragonBaseBattle* dragon = db_Dragon.get();
        engine::Transform* root = dragon ? dragon->go_ProjectileRoot.get() : nullptr;
        if (!root)
            co_return;
        // Skipping costs no wait: with balls 0 to 2 still flying, ball 3 is thrown at once.
        if (!ball || ball->activeSelf())
            continue;  // still in flight
        KAudioManager::PlayOneShot(eSound::eS_SKILL_14, 1.0F);
        if (ball->transform()->parent() != root)
            ball->transform()->SetParent(root, false);
        ball->transform()->setLocalPosition(glm::vec3(0.0F));
        // Scatters the aim in a circle on the ground plane: a random (0.4, -0.2) moves it by 0.6
        // in x and -0.3 in z.
        const glm::vec2 spread = engine::Random::insideUnitCircle() * kFireballSpread;
        const glm::vec3 aim = _pos + glm::vec3(spread.x, 0.0F, spread.y);
        if (auto* body = ball->GetComponent<engine::Rigidbody>()) {
            body->setUseGravity(false);
            // The velocity is the whole way from root to aim, so without gravity a ball needs
            // about one second at any distance: 12 units away means 12 units per second.
            body->setVelocity(aim - root->position());
        }
        ball->SetActive(true);
        co_await engine::wait::seconds(kFireballGap);
    }
}

void SceneBattle::placeFog(const glm::vec3& pos, const SkillValues& values) {
    GameObject* effect = createEffect(eS_FOG, pos);
    if (!effect)
        return;
    // Switched off while its values and timer are set, so that the activation below happens with
    // both in place.
    effect->SetActive(false);
    // Uses the same divisor as the fireballs: a skill damage of 150 reaches the fog as 10.
    initSkill(effect, values.damage / static_cast<float>(kFireballs), values);
    if (SkillLogic* logic = timerOf(effect))
        logic->InitTime(values.duration, false, nullptr);
    effect->SetActive(true);
    KAudioManager::PlayOneShot(eSound::eS_SKILL_15, 1.0F);
    engine::Object::Destroy(effect, values.duration);
}

void SceneBattle::placeSummon(const glm::vec3& pos, const SkillValues& values) {
    createEffect(eS_SUMMON, pos);  // stays for the battle
    KAudioManager::PlayOneShot(eSound::eS_SKILL_16, 1.0F);
    // Does not depend on the effect above: if its template is missing, the dragons still come.
    dragonsRoutine_ = StartCoroutine(AddDragons(pos, values.dragonCount));
    es_currentSkill = eS_NONE;
}

// Drops count mini dragons one by one near the tap; a count of zero or less drops none. A missing
// template or a failed instantiation ends the whole series, not just that dragon.
engine::Routine SceneBattle::AddDragons(glm::vec3 _pos, int count) {
    // Each drop is timed from the tap, so the waits do not add up frame by frame.
    const double first = engine::Time::timeAsDouble();
    for (int i = 0; i < count; ++i) {
        // With first at 100.0, the third dragon (i = 2) is due at 100.3. If the clock reads 100.25
        // the wait is 0.05 s; if it is already past 100.3, max turns the negative wait into 0.
        const double due = first + (i + 1) * static_cast<double>(kDragonGap);
        co_await engine::wait::seconds(std::max(0.0, due - engine::Time::timeAsDouble()));
        // Asked after the wait, since the battle may have ended during it.
        if (SkillBattleEnded())
            co_return;
        auto dragonTemplate = engine::Resources::LoadTemplate(skill_templates::kMiniDragon);
        if (!dragonTemplate) {
            engine::Log::warning("Battle: no mini dragon template");
            co_return;
        }
        GameObject* made = engine::Object::Instantiate(dragonTemplate, trUnitRoot.get(), false);
        if (!made)
            co_return;
        // x and z are drawn separately, so the dragons land in a square of 1.5 either way, not in
        // a circle like the fireballs' aim.
        const float x = engine::Random::Range(-kDragonSpread, kDragonSpread);
        const float z = engine::Random::Range(-kDragonSpread, kDragonSpread);
        made->transform()->setLocalPosition(_pos + glm::vec3(x, 0.0F, z));
        made->transform()->setLocalScale(glm::vec3(kDragonScale));
        if (auto* fire = made->GetComponent<KUnitBase>())
            fire->calculateDamage(kDragonDamage);
        if (auto* health = made->GetComponent<BEHealth>()) {
            // Both are set, so the dragon starts at full health.
            health->maxHealth = kDragonHealth;
            health->health = kDragonHealth;
            health->heal = 0.0F;
        }
        if (auto* unit = made->GetComponent<BEUnit>()) {
            unit->SetState(UnitState::Chase, nullptr, glm::vec3(0.0F), false);
            // Remembered so that stopSkills can halt the dragons at the battle's end.
            miniDragons_.emplace_back(unit);
        }
    }
}

// Takes a Ref and reads it only after the wait, because the object may be destroyed before the
// time is up. placeFlare uses it to put out the building's ring.
engine::Routine SceneBattle::deactivateAfter(float time, engine::Ref<GameObject> go) {
    co_await engine::wait::seconds(time);
    if (GameObject* target = go.get())
        target->SetActive(false);
}

// ---- the dragon's turn ----

void SceneBattle::setDragonTurnTarget(const glm::vec3& pos) {
    // The point is stored even while the fire logic is active; only the flag that starts the turn
    // is held back.
    v3_targetToRotateDragon = pos;
    if (!b_isFireLogicActive)
        b_canRotateDragon = true;
}

// Makes one frame's step of the turn, limited by delta time times speed: at 0.02 s and speed 10
// the limit is 0.2. Scaling by delta time keeps the turning rate independent of the frame rate.
void SceneBattle::DragonLookAt(engine::Transform& tDragon, const glm::vec3& tTarget, float speed) {
    const glm::vec3 toTarget = tTarget - tDragon.position();
    const glm::vec3 direction = engine::Vector3::RotateTowards(
        tDragon.forward(), toTarget, engine::Time::deltaTime() * speed, 0.0F);
    tDragon.setRotation(engine::Quaternion::LookRotation(direction));
}

void SceneBattle::updateSkills() {
    // Catches an end that set GameEnd without stopSkills having run yet; the flag keeps it from
    // repeating on later updates.
    if (GameEnd && !skillsStopped_)
        stopSkills();
    DragonBaseBattle* dragon = db_Dragon.get();
    if (!dragon || !b_canRotateDragon || b_isFireLogicActive)
        return;
    engine::Transform& tr = *dragon->transform();
    DragonLookAt(tr, v3_targetToRotateDragon, kDragonTurnSpeed);
    // Measured against the point's direction from the world origin.
    if (engine::Vector3::Angle(tr.forward(), v3_targetToRotateDragon) < 1.0F)
        b_canRotateDragon = false;
}

// ---- the end ----

void SceneBattle::stopSkills() {
    // Reached both from StopAllAttack and from updateSkills, so the flag lets the first call do
    // the work and makes later ones return at once.
    if (skillsStopped_)
        return;
    skillsStopped_ = true;
    // The routines stop before the balls are hidden: an inactive ball counts as free, so a running
    // volley could throw it again.
    StopCoroutine(fireRoutine_);
    StopCoroutine(dragonsRoutine_);
    if (l_fireSkill)
        for (const engine::Ref<GameObject>& ball : *l_fireSkill) {
            GameObject* go = ball.get();
            if (!go)
                continue;
            go->SetActive(false);
            // The impact effect is switched off by itself, as hiding the ball would not reach it
            // if it hangs outside the ball's hierarchy.
            if (SkillProjectileLogic* effect = effectOf(go))
                if (engine::ParticleSystem* impact = effect->ps_impact.get())
                    impact->gameObject()->SetActive(false);
        }
    // Each surviving mini dragon first loses its target, then stops firing, has its projectiles
    // hidden and ends in Idle. Dragons already destroyed read as null and are passed over.
    for (const engine::Ref<BEUnit>& dragon : miniDragons_) {
        BEUnit* unit = dragon.get();
        if (!unit)
            continue;
        unit->TargetReset();
        if (auto* fire = unit->GetComponent<KUnitBase>()) {
            fire->Stop();
            fire->stopAttacking = true;
        }
        if (auto* weapon = unit->GetComponent<KUnitWeapon>())
            for (const auto& shot : weapon->l_projectiles)
                if (shot)
                    shot->SetActive(false);
        unit->state = UnitState::Idle;
    }
}
