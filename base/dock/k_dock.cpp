/*
 * Builds the dock and parks ship buildings by reparenting them under its place objects. Whether a
 * place is taken is not stored separately: it is read from the place's child count. CreateDock
 * makes the places and then the component, whose Awake collects them for AddShip to search.
 */
#include "base/dock/k_dock.h"

#include <string>

#include "base/building/building_model_seams.h"
#include "base/dock/ship.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

void KDock::Awake() {
    if (!instance)
        instance = this;
    if (l_shipPlaces.empty())
        for (engine::Transform* child : transform()->children())
            l_shipPlaces.emplace_back(child->gameObject());
}

bool KDock::AddShip(const BEGround::sBuilding& ship, int x) {
    Building* building = ship.building.get();
    if (!building)
        return false;
    engine::GameObject* place = nullptr;
    if (x != 0) {
        const std::string number = std::to_string(x);
        // x is matched as a substring, so 1 would also fit a name containing 10; list order
        // decides between them.
        for (const auto& candidate : l_shipPlaces)
            if (candidate && candidate->name().find(number) != std::string::npos) {
                place = candidate.get();
                break;
            }
    } else {
        // The first free place: with places taken out of order, the count of taken places
        // could name one that holds a ship already.
        for (const auto& candidate : l_shipPlaces)
            if (candidate && candidate->transform()->childCount() == 0) {
                place = candidate.get();
                break;
            }
    }
    if (!place)
        return false;

    engine::Transform* tr = building->transform();
    // Becoming a child of the place is what marks it taken for later searches; the local pose is
    // then reset so the ship sits exactly on it.
    tr->SetParent(place->transform(), false);
    tr->setLocalPosition(glm::vec3(0.0f));
    tr->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (building->goCenter)
        if (Ship* model = building->goCenter->GetComponent<Ship>())
            model->s_uniqueID = building->s_UniqueID;
    if (!KPlayerData::b_isInLoad)
        DockCameraSeams::setCameraPosition.call(tr->position());
    return true;
}

KDock* CreateDock() {
    engine::GameObject* dock = engine::GameObject::Create("Dock");
    // Places 6 m apart, centred, 4 m beyond the edge of the 40 x 40 grid.
    for (int i = 1; i <= kKDockPlaceCount; ++i) {
        engine::GameObject* place =
            engine::GameObject::Create("ShipPlace" + std::to_string(i), dock->transform());
        // For i = 1 to 4 the centre term is 2.5, giving x = -9, -3, 3 and 9.
        const float x = 6.0f * (static_cast<float>(i) - (kKDockPlaceCount + 1) / 2.0f);
        place->transform()->setLocalPosition(glm::vec3(x, 0.0f, -24.0f));
    }
    // Added last, so the places are already children when Awake collects them.
    return dock->AddComponent<KDock>();
}
