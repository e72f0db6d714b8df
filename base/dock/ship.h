#pragma once
// Ship: the component on an airship building's model. Parked, it bobs gently (outside the
// battle, while the tutorial lets the player tap); sent off with FlyToTarget it closes in on
// its target geometrically and raises KEventShipArrived once within 0.1. Its badge shows the
// army aboard from the server's unit-count reply.
//
// Threads: the unit-count handler runs on the receive thread and only stores the reply in a
// shared hand-off (the Ship's lifetime ends the subscription); the next frame takes it on the
// main thread. Everything else is main thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <glm/vec3.hpp>

#include "client/comm/kcomm.h"
#include "client/comm/kcomm_events.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/ui/graphic.h"

class Ship : public engine::Component {
  public:
    using KShipArrived = engine::Signal<Ship*>;
    // A flying ship reached its target.
    static inline KShipArrived KEventShipArrived;

    float f_randomSpeed = 0.0f;
    bool b_isFlyin = false;
    glm::vec3 v3_Target{0.0f};
    glm::vec3 v3_deployTarget{0.0f};
    int i_selectedUnit = 0;
    std::string s_uniqueID;
    engine::Ref<engine::GameObject> go_ShipUnits;
    engine::Ref<engine::Image> img_unitIcon;
    engine::Ref<engine::Text> txt_number;
    engine::Ref<engine::GameObject> go_shadow;
    kcomm_types::List<kcomm_types::ShipData> l_shipData;

    void FlyToTarget(const glm::vec3& target, const glm::vec3& deploy, int selected);
    // Subscribes the unit-count handler again (after a reconnect): one subscription after it.
    void AddAllEvent();
    // The badge: shown with units aboard, the unit's portrait and "current/max" (not in battle).
    void setShipUnitData(int ID, int current, int max);
    // Unit-count reply (receive thread): stores the list for the next frame.
    void KGetShipData(kcomm_types::List<kcomm_types::ShipData> shipData);
    // Whether a reply waits for the next frame.
    bool updateShipData() const { return handoff_->pending.load(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Handoff {
        std::mutex mutex;
        std::atomic<bool> pending{false};
        kcomm_types::List<kcomm_types::ShipData> data;
        void take(kcomm_types::List<kcomm_types::ShipData> shipData);
    };
    void applyShipData();

    std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    engine::Connections events_;
};
