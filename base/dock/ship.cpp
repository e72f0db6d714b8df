/*
 * Moves an airship model and fills its unit badge. A server reply enters through Handoff::take,
 * which stores the list and raises a flag; Update lowers the flag and applyShipData picks the
 * record whose id matches the parent Building. Flight is a separate path: FlyToTarget stores the
 * target, Update closes in on it and raises the arrival event. In the test scene Update returns at
 * once, so neither path advances there.
 */
#include "base/dock/ship.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log.h"
#include "engine/math/vector.h"

namespace {

constexpr const char* kTestScene = "TEST";
constexpr const char* kPortraits = "KGUI/ArmyTraining/Portrait/";
constexpr float kArrival = 0.1f;

bool inTestScene() {
    return engine::SceneManager::activeSceneName() == kTestScene;
}

}  // namespace

void Ship::Handoff::take(kcomm_types::List<kcomm_types::ShipData> shipData) {
    {
        std::lock_guard lock(mutex);
        data = std::move(shipData);
    }
    // Set after the list is stored, so a frame that sees the flag also finds the list.
    pending = true;
}

void Ship::KGetShipData(kcomm_types::List<kcomm_types::ShipData> shipData) {
    handoff_->take(std::move(shipData));
}

void Ship::Awake() {
    AddAllEvent();
}

void Ship::AddAllEvent() {
    events_.clear();
    // The handler holds only a weak reference to the hand-off, so a reply that comes after the
    // Ship is gone is dropped instead of touching a dead object.
    std::weak_ptr<Handoff> weak = handoff_;
    events_ += KComm::KEventGetShipData.subscribe(
        [weak](kcomm_types::List<kcomm_types::ShipData> shipData) {
            if (auto handoff = weak.lock())
                handoff->take(std::move(shipData));
        });
}

void Ship::OnDestroy() {
    events_.clear();
}

void Ship::Start() {
    f_randomSpeed = engine::Random::Range(0.1f, 0.9f);
    if (inTestScene())
        return;
    const SceneType type = CurrentScene::Type();
    if ((type == SceneType::Town || type == SceneType::View) && go_shadow)
        go_shadow->SetActive(false);
}

void Ship::Update() {
    if (inTestScene())
        return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* tr = transform();
    if (CurrentScene::Type() != SceneType::Battle && KPlayerData::b_canTapTutorial) {
        glm::vec3 local = tr->localPosition();
        local.y += f_randomSpeed * std::sin(engine::Time::time()) * dt;
        tr->setLocalPosition(local);
    }
    if (b_isFlyin) {
        // Each frame covers a share of what remains: at dt 0.02 that is 4%, so 10 units become
        // 9.6. The steps keep shrinking, which is why arrival is a distance test and not equality.
        tr->setPosition(engine::Vector3::Lerp(tr->position(), v3_Target, 2.0f * dt));
        if (glm::distance(tr->position(), v3_Target) < kArrival) {
            // Cleared before the event, so a listener may call FlyToTarget again without its new
            // flight being cancelled.
            b_isFlyin = false;
            KEventShipArrived.raise(this);
        }
    }
    // The flag is lowered before the list is read; a reply landing in between raises it again and
    // is handled next frame, not lost.
    if (handoff_->pending.exchange(false))
        applyShipData();
}

void Ship::applyShipData() {
    {
        std::lock_guard lock(handoff_->mutex);
        l_shipData = handoff_->data;
    }
    engine::Transform* parent = transform()->parent();
    const Building* building = parent ? parent->gameObject()->GetComponent<Building>() : nullptr;
    if (!building || !l_shipData)
        return;
    s_uniqueID = building->s_UniqueID;
    for (const auto& record : *l_shipData) {
        if (record.ShipUniqueId.value_or("") != s_uniqueID)
            continue;
        if (!building->InUpgrade) {
            if (CurrentScene::Type() == SceneType::Town)
                engine::Log::info("Town: " + s_uniqueID + " carries " +
                                  std::to_string(record.UnitCount) + " of " +
                                  std::to_string(record.UnitMaxCount) + " units");
            setShipUnitData(record.UnitID, record.UnitCount, record.UnitMaxCount);
        }
        return;
    }
}

void Ship::FlyToTarget(const glm::vec3& target, const glm::vec3& deploy, int selected) {
    v3_Target = target;
    transform()->LookAt(target);
    v3_deployTarget = deploy;
    i_selectedUnit = selected;
    b_isFlyin = true;
}

void Ship::setShipUnitData(int ID, int current, int max) {
    if (CurrentScene::Type() == SceneType::Battle)
        return;
    if (go_ShipUnits)
        go_ShipUnits->SetActive(current > 0);
    if (img_unitIcon)
        img_unitIcon->sprite =
            engine::Resources::Load<engine::Sprite>(kPortraits + std::to_string(ID));
    if (txt_number)
        txt_number->setText(std::to_string(current) + "/" + std::to_string(max));
}
