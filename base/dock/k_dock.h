#pragma once
// KDock: the dock of a base scene, whose numbered places hold the airships. A place's name
// holds its dock number; a place with a child holds a ship. Main thread.
#include <vector>

#include "base/grid/be_ground.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class KDock : public engine::Component {
  public:
    // The first dock that woke while no other lives.
    static inline engine::Ref<KDock> instance;

    // The dock places; when none are set, the dock's direct children in order.
    std::vector<engine::Ref<engine::GameObject>> l_shipPlaces;

    // Parks a ship building at the first place whose name contains the number x, or, for x 0,
    // at the first free place. False when no place carries the number or every place is taken.
    bool AddShip(const BEGround::sBuilding& ship, int x);

    void Awake() override;
};

// The dock of a base scene: "Dock" with kKDockPlaceCount places "ShipPlace1".. side by side
// beyond the grid's near edge.
inline constexpr int kKDockPlaceCount = 4;
KDock* CreateDock();
