// BEHealth: damage, death and the removal of the dead object.
#include <optional>
#include <string>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "battle/fire/k_unit_base.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/health/k_impact.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/services/be_object_pool.h"
#include "client/sound/k_audio_manager.h"
#include "client/types/attack_records.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "ui/overlay/ui_health_bar.h"
#include "ui/overlay/ui_in_game.h"
#include "ui/overlay/ui_info.h"

namespace {

using eSound = KAudioManager::eSound;

// Every destroyed building and lost unit goes to the server through here; once the battle has
// ended the server has closed it, so a late death (damage over time, a bomb, a shot still in
// flight) sends nothing.
// The battle's player-view line says what went out.
void report(const KAttackReport& attackReport, const std::string& line) {
    bool ended = false;
    // The hook writes its answer into ended. If nothing is installed it stays false and the report
    // still goes out.
    HealthSeams::battleEnded.call(ended);
    if (ended)
        return;
    bool inBattle = false;
    HealthSeams::battleSceneExists.call(inBattle);
    if (inBattle)
        engine::Log::info(line);
    if (auto manager = KCommManager::instance.load())
        manager->reportAttackState(attackReport);
}

// Gives a part back to the pool unless it is the object the caller has already returned. The
// reference is emptied either way, so the owner cannot reach a pooled object through it.
void unspawn(engine::Ref<engine::GameObject>& part, const engine::GameObject* alreadyGone) {
    if (part && part.get() != alreadyGone)
        BEObjectPool::Unspawn(part.get());
    part.reset();
}

}  // namespace

// Subtracts the amount and, when health drops below zero, runs the death steps in order: effects
// and report first, then the dead flag, then removal. Once dead is set, further calls return at
// the guard, which is what keeps a death from being reported twice.
void BEHealth::OnDamage(float amount) {
    if (invincible || dead)
        return;
    health -= amount;
    // Exactly zero is still alive: 30 health less 30 damage leaves 0 and the object stands, while
    // 31 damage kills it.
    if (health < 0.0f) {
        // A centre object's building is its parent's.
        engine::Transform* parent = transform()->parent();
        if (Building* building = parent ? parent->gameObject()->GetComponent<Building>() : nullptr)
            buildingDies(*building);
        else if (GetComponent<KUnitBase>())
            unitDies();
        // Health is set to 0 before the display is refreshed, so that an overkill does not write a
        // negative ratio into it.
        health = 0.0f;
        dead = true;
        setEnabled(false);
        // With a notifier named, the message goes out in place of the direct call to Dead, and
        // removal is left to whoever receives it.
        if (DeadNotifier.empty())
            Dead();
        else
            gameObject()->SendMessage(DeadNotifier,
                                      engine::SendMessageOptions::DontRequireReceiver);
    }
    UpdateHealthUI();
}

// Picks the sound and effect by building id, then reports the loss. An id without a case gets the
// common explosion and its sound; the bomb changes only the sound. The sound and the report do not
// depend on the effect being there.
void BEHealth::buildingDies(Building& building) {
    std::shared_ptr<engine::Template> effect = go_destroy;
    eSound sound = eSound::eS_BUILDING_BOMB;
    switch (building.ID) {
        case EXPLODING_BOMB:
            sound = eSound::es_24_1;
            break;
        case THORNY_TRAP:
            sound = eSound::es_25_1;
            effect = go_spike;
            break;
        case STUN_TREE:
            sound = eSound::es_26_1;
            effect = go_leaf;
            break;
        default:
            break;
    }
    KAudioManager::PlayOneShot(sound, 1.0f);
    if (effect) {
        if (engine::GameObject* made = engine::Object::Instantiate(effect, building.transform())) {
            made->transform()->setLocalPosition(glm::vec3(0.0f));
            float life = kEffectLife;
            // An effect that carries an impact area has to last as long as the stun. A defence
            // with a stun of 8 seconds keeps it for 8; if the object has no defence the optional
            // stays empty and the default life holds.
            if (made->GetComponentInChildren<KImpact>(true)) {
                std::optional<float> stun;
                HealthSeams::defenseStunDuration.call(gameObject(), stun);
                if (stun)
                    life = *stun;
            }
            engine::Object::Destroy(made, life);
        }
    }
    KAttackReport destroyed;
    destroyed.destroyBuilding = true;
    destroyed.building_uniqeid = building.s_UniqueID;
    report(destroyed, "Battle: building " + building.s_UniqueID + " destroyed");
}

void BEHealth::unitDies() {
    const KUnitBase* unitBase = GetComponent<KUnitBase>();
    // A summoned dragon leaves silently.
    if (unitBase->eu_type == KUnitBase::eUT_MINI_DRAGON)
        return;
    KAudioManager::PlayOneShot(eSound::eS_MONSTER_KILL, 1.0f);
    if (deadEffect) {
        deadEffect->transform()->setPosition(transform()->position());
        deadEffect->SetActive(true);
        // The effect now outlives its unit on a timer of its own. OnDestroy leaves it alone
        // because it is active by then.
        engine::Object::Destroy(deadEffect.get(), kEffectLife);
    }
    if (CurrentScene::Type() == SceneType::Town && !KPlayerData::b_canTapTutorial.load()) {
        int liveCount = 0;
        // liveCount starts at 0, which would read as no units left, so the result of the call is
        // tested as well before the tutorial moves on.
        if (HealthSeams::removeTownUnit.call(gameObject(), liveCount) && liveCount <= 0)
            HealthSeams::continueTutorial.call();
    }
    bool inBattle = false;
    HealthSeams::battleSceneExists.call(inBattle);
    if (!inBattle)
        return;
    // The ship's id is fetched once and used for both the dead count and the server report, so the
    // two name the same ship.
    std::string shipUniqueID;
    HealthSeams::unitShipUniqueID.call(gameObject(), shipUniqueID);
    HealthSeams::updateUnitDeadCount.call(shipUniqueID);
    KAttackReport lost;
    lost.destroyUnit = true;
    lost.unit_uniqeid = shipUniqueID;
    report(lost, "Battle: a unit of ship " + shipUniqueID + " lost");
}

// Takes the object out of the scene. The building is looked up first, while this object is still
// in place, and then its bar, its own object, the building's parts and its grid cells are released
// in turn. For a unit the building is null and that whole block is skipped.
void BEHealth::Dead() {
    Building* building = BEGround::BuildingFromObject(gameObject());
    engine::Ref<Building> keep(building);
    if (UIInGame* manager = UIInGame::instance.get())
        if (UIHealth)
            manager->RemoveInGameUI(UIHealth->transform());
    // The bar may be handed to another object now.
    UIHealth.reset();
    engine::GameObject* self = gameObject();
    BEObjectPool::Unspawn(self);
    if (keep) {
        if (inUpgrade)
            keep->removeStand();
        // One of these parts may be this very object, which has just been unspawned; passing self
        // keeps it from going to the pool twice.
        unspawn(keep->goCenter, self);
        unspawn(keep->goXInc, self);
        unspawn(keep->goZInc, self);
        unspawn(keep->go_buildingSelection, self);
        if (keep->goRuins)
            keep->goRuins->SetActive(true);
        if (keep->goArea)
            keep->goArea->SetActive(false);
        // The building's own ground is preferred and the shared instance is only the fallback.
        // Passing false frees the cells the building stood on.
        if (BEGround* ground = keep->ground() ? keep->ground() : BEGround::instance())
            ground->OccupySet(*keep, false);
        if (BECameraRTS* camera = BECameraRTS::instance.get())
            camera->Shake(0.4f, 0.5f);
        HealthSeams::buildingDestroyed.call(*keep);
    }
    if (uiInfo && uiInfo->groupProgress)
        uiInfo->groupProgress->gameObject()->SetActive(false);
}
