#pragma once
// Seams through which the building model, the dock and the dragons reach parts of the game
// built elsewhere: the world-pinned overlays, the workers, the resource icons, the camera, the
// units housed at a building and the defence components of a model. Each is a Hook
// (client/hooks/hook.h) that its owner installs for the process; with none installed the call
// does nothing (a call with an out-parameter leaves it as it was).
//
// All of them are called on the main thread.
#include <string>

#include <glm/vec3.hpp>

#include "client/definitions/definition_kinds.h"
#include "client/hooks/hook.h"
#include "engine/core/ref.h"

class Building;
class BEUnit;
class UIInfo;

namespace engine {
class GameObject;
}

struct BuildingModelSeams {
    // UIInGame::AddInGameUI(building.prefUIInfo, building.transform(), offset): makes the
    // building's world-pinned badge from its overlay template and hands it back in the last
    // argument (left empty when none could be made).
    static inline Hook<Building&, const glm::vec3&, engine::Ref<UIInfo>&> addInGameUI;
    // BEWorkerManager::instance->AdjustWorkerToBuilding(): when the builder has work, it sets
    // out for its building again. The filler checks that a worker manager exists.
    static inline Hook<> adjustWorkerToBuilding;
    // KResources::getResourceByBuildingID(id): the resource a building kind produces; the
    // out-parameter stays PayType::NONE for a kind that produces nothing.
    static inline Hook<int, PayType&> resourceByBuildingID;
    // KCanvas::CreateFlyResources(id, uniqueId): the flying resource icons of a producer.
    static inline Hook<int, const std::string&> createFlyResources;
    // The model's KDefenseBase and KWeapon switched on (true) or off: (model root, enabled).
    static inline Hook<engine::GameObject&, bool> enableDefense;
};

struct UnitSeams {
    // BEUnit::SetState(UnitState::KeepPosition, offset): the unit stays at a local offset of
    // the building that houses it.
    static inline Hook<BEUnit&, const glm::vec3&> keepPosition;
    // The unit's type: (unit, out army type ID, out HousingSpace).
    static inline Hook<const BEUnit&, int&, int&> unitType;
};

struct DockCameraSeams {
    // BECameraRTS::instance->SetCameraPosition(position): the camera glides to a point.
    static inline Hook<const glm::vec3&> setCameraPosition;
};
