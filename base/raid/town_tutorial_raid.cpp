/*
 * Runs a scripted raid on the town through two coroutines and one event. startAttackSequence
 * begins the first, which locks the HUD, arms the defences and, after a delay, sends the ship; its
 * arrival starts addEnemies, which drops the raiders one at a time. running_ spans the whole raid,
 * and arrived_ lets the drop start once. raidersGone ends the raid through continueTutorial when
 * the full number has been dropped and none is alive.
 */
#include "base/raid/town_tutorial_raid.h"

#include <glm/gtc/quaternion.hpp>

#include "base/building/building.h"
#include "base/building/building_logic.h"
#include "base/dock/ship.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "base/worker/be_worker_manager.h"
#include "battle/defense/k_defense_base.h"
#include "battle/defense/k_weapon.h"
#include "battle/health/be_health.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "battle/unit/t_army.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"

namespace {

void showTutorialPanel(bool shown) {
    if (SceneTown* town = SceneTown::instance.get())
        if (engine::GameObject* panel = town->go_TutorialPanel.get())
            panel->SetActive(shown);
}

// False for an empty reference, an inactive unit or one without a health component; health of
// exactly 0 still counts as alive until dead is set.
bool alive(const engine::Ref<BEUnit>& unit) {
    const BEUnit* u = unit.get();
    if (!u || !u->gameObject()->activeInHierarchy())
        return false;
    const BEHealth* health = u->GetComponent<BEHealth>();
    // A unit in the middle of dying has its health below zero before it is marked dead.
    return health && !health->dead && health->health >= 0.0f;
}

}  // namespace

bool TownTutorialRaid::startAttackSequence() {
    if (running_) {
        // The step was shown again before this call and may have unlocked taps: the raid keeps
        // its lock, or its raiders' deaths would no longer reach it.
        lock();
        engine::Log::info("Tutorial raid: already under way");
        return false;
    }
    // Set before the coroutine starts, as ShipArrived and raidersGone do nothing while running_ is
    // false.
    running_ = true;
    arrived_ = false;
    // Entries left from an earlier raid would count towards kRaiders and could end this one early.
    raiders_.clear();
    StartCoroutine(attackSequence());
    return true;
}

// Each change made here is undone in continueTutorial; a new one needs its counterpart there, or
// it outlasts the raid.
void TownTutorialRaid::lock() {
    if (SceneTown* town = SceneTown::instance.get())
        town->setInteractableAllButton(false);
    KPlayerData::b_canTapTutorial = false;
    showTutorialPanel(false);
}

engine::Routine TownTutorialRaid::attackSequence() {
    lock();
    if (BEGround* ground = BEGround::instance())
        ground->BuildingLandUnselect();
    engine::Ref<TownTutorialRaid> self(this);
    // Subscribed before the ship exists, so its arrival cannot be missed. The handler holds a Ref
    // and looks the raid up on each call, so it does nothing once the raid is gone.
    shipArrival_ = Ship::KEventShipArrived.subscribe([self](Ship* ship) {
        if (TownTutorialRaid* raid = self.get())
            raid->ShipArrived(ship);
    });
    armDefenses();
    engine::Log::info("Tutorial raid: the base is armed");
    co_await engine::wait::seconds(kShipDelaySeconds);
    AddShip(kDeployPoint, kShipSelected, kShipModel);
}

void TownTutorialRaid::armDefenses() {
    BEGround* ground = BEGround::instance();
    if (!ground)
        return;
    for (const BEGround::sBuilding& entry : ground->GetBuildingList()) {
        Building* building = entry.building.get();
        engine::GameObject* model = building ? building->goCenter.get() : nullptr;
        if (!model)
            continue;
        // Weapon and defence are looked up separately, so a model with just one of them is still
        // armed.
        if (KWeapon* weapon = model->GetComponent<KWeapon>()) {
            weapon->setEnabled(true);
            weapon->InitWeapon();
        }
        if (KDefenseBase* defense = model->GetComponent<KDefenseBase>()) {
            defense->setEnabled(true);
            defense->f_damage = kDefenseDamage;
            defense->f_rangeToShoot = kDefenseRange;
        }
    }
}

engine::GameObject* TownTutorialRaid::AddShip(const glm::vec3& pos, int selected, int model) {
    if (BEWorkerManager* workers = BEWorkerManager::instance.get())
        workers->RunForYourLife(true);
    engine::GameObject* go = go_shipPrefab ? engine::Object::Instantiate(go_shipPrefab) : nullptr;
    if (!go) {
        engine::Log::error("Tutorial raid: no ship template");
        return nullptr;
    }
    go->transform()->setPosition(kShipStart);
    if (auto* logic = go->GetComponent<BuildingLogic>())
        logic->setLevel(model);
    if (Ship* ship = go->GetComponent<Ship>())
        ship->FlyToTarget(pos + kShipHeight, pos, selected);
    engine::Object::Destroy(go, kShipLifeSeconds);
    ship_ = go;
    return go;
}

// The event is shared by all ships, so the arriving one is compared with ship_. arrived_ is set
// before the drop starts, so a repeated arrival cannot start a second drop.
void TownTutorialRaid::ShipArrived(Ship* ship) {
    // Only the raid's own ship, once.
    if (!running_ || arrived_ || !ship || ship->gameObject() != ship_.get())
        return;
    arrived_ = true;
    KAudioManager::PlayOneShot(KAudioManager::eSound::es_MONSTER_START_1, 1.0f);
    addEnemyRoutine = StartCoroutine(addEnemies(ship->v3_deployTarget));
}

engine::Routine TownTutorialRaid::addEnemies(glm::vec3 deploy) {
    for (int i = 0; i < kRaiders; ++i) {
        // Waits before each drop, the first included. The registry is looked up again afterwards,
        // as it may go away during the wait.
        co_await engine::wait::seconds(kRaiderIntervalSeconds);
        BEUnitManager* manager = BEUnitManager::instance.get();
        if (!manager) {
            // Nobody to drop: the raid cannot be fought, so it ends rather than lock the HUD.
            engine::Log::error("Tutorial raid: no unit registry");
            // Pads the list with empty references, which count as not alive, so raidersGone waits
            // just for the raiders already dropped.
            raiders_.resize(kRaiders);
            break;
        }
        TArmy army;
        army.Health = kRaiderHealth;
        army.Damage = kRaiderDamage;
        const float x = engine::Random::Range(-kRaiderSpread, kRaiderSpread);
        const float z = engine::Random::Range(-kRaiderSpread, kRaiderSpread);
        BEUnit* unit = manager->Add(0, kRaiderUnit, kRaiderLevel, deploy + glm::vec3(x, 0.0f, z),
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f), army);
        // A raider the registry refused still counts as dropped: the raid must end.
        raiders_.emplace_back(unit);
        if (unit) {
            unit->shipUniqueID.clear();
            unit->SetState(UnitState::Chase, nullptr, glm::vec3(0.0f), false);
        }
    }
    // All dropped: they may all be gone already.
    raidersGone();
}

int TownTutorialRaid::liveRaiders() const {
    int count = 0;
    for (const auto& unit : raiders_)
        count += alive(unit) ? 1 : 0;
    return count;
}

void TownTutorialRaid::raidersGone() {
    // While drops are still due, having no raider alive does not end the raid.
    if (!running_ || static_cast<int>(raiders_.size()) < kRaiders || liveRaiders() > 0)
        return;
    continueTutorial();
}

void TownTutorialRaid::continueTutorial() {
    if (!running_)
        return;
    // Cleared first, so a second call returns at the check above and the HUD is unlocked once per
    // raid.
    running_ = false;
    shipArrival_ = engine::Connection();
    if (SceneTown* town = SceneTown::instance.get()) {
        town->setInteractableAllButton(true);
        if (engine::Button* shop = town->btn_shop.get())
            shop->setInteractable(true);
    }
    KPlayerData::b_canTapTutorial = true;
    showTutorialPanel(true);
    engine::Log::info("Tutorial raid: over");
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(true);
}

void TownTutorialRaid::OnDestroy() {
    // A raid cut short does not reach continueTutorial, so the arrival connection is dropped here
    // too.
    shipArrival_ = engine::Connection();
}
