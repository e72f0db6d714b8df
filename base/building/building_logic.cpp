/*
 * Prepares a building model for its scene: it gathers the level phases, then fits a trigger
 * collider and a kinematic body to the building above it. Awake has to run first, since setLevel
 * and getCurrentPhase work on the list it fills and Start resizes the box it provides. The fit
 * waits for Start because it needs the parent building's ID, tile size and range. Later calls to
 * setLevel swap phases and leave the collider alone.
 */
#include "base/building/building_logic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "base/grid/be_ground.h"
#include "client/scene/current_scene.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

void BuildingLogic::Awake() {
    l_Phases.clear();
    // A destroyed child can still be in the list, so it is skipped. The order of the children
    // becomes the order of the phases.
    for (engine::Transform* child : transform()->children())
        if (!child->isDestroyed() && child->gameObject()->name().find("lvl") != std::string::npos)
            l_Phases.emplace_back(child->gameObject());
    if (!boxColl)
        boxColl = GetComponent<engine::BoxCollider>();
    if (!boxColl)
        boxColl = gameObject()->AddComponent<engine::BoxCollider>();
    boxColl->setIsTrigger(true);
    boxColl->setCenter(glm::vec3(0.0f));
    boxColl->setSize(glm::vec3(0.0f));
}

void BuildingLogic::Start() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body)
        body = gameObject()->AddComponent<engine::Rigidbody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);

    // Without a parent building the box keeps its zero size and enableDefense is not called.
    const Building* building = getParentBuilding();
    if (!building || !boxColl)
        return;
    const bool battle = CurrentScene::Type() == SceneType::Battle;
    const float side = building->tileSize.x;
    if (Building::IsTrap(building->ID)) {
        if (battle) {
            boxColl->setEnabled(false);
            auto* sphere = gameObject()->AddComponent<engine::SphereCollider>();
            sphere->setIsTrigger(true);
            sphere->setRadius(building->f_range);
        } else {
            boxColl->setSize(glm::vec3(side, 0.5f, side));
            boxColl->setCenter(glm::vec3(0.0f, 0.25f, 0.0f));
        }
    } else if (building->ID == Building::AIRSHIP) {
        if (battle) {
            boxColl->setEnabled(false);
        } else {
            boxColl->setSize(glm::vec3(1.0f, 1.0f, 2.0f));
            boxColl->setCenter(glm::vec3(0.0f));
        }
    } else if (battle) {
        // A side of 3 gives a box 2 wide. The centre lies at half the height, 0.75 of 1.5, so the
        // box stands on the model's origin.
        const float w = std::fabs(side / 1.5f);
        boxColl->setSize(glm::vec3(w, 1.5f, w));
        boxColl->setCenter(glm::vec3(0.0f, 0.75f, 0.0f));
    } else {
        const float w = std::fabs(side - 0.2f);
        boxColl->setSize(glm::vec3(w, 0.5f, w));
        boxColl->setCenter(glm::vec3(0.0f, 0.25f, 0.0f));
    }
    BuildingModelSeams::enableDefense.call(*gameObject(), battle);
}

void BuildingLogic::setLevel(int level) {
    for (auto& phase : l_Phases)
        if (phase && phase->activeSelf())
            phase->SetActive(false);
    // Levels 0 and 1 both pick index 0. Level 4 of a model with 3 phases shows nothing, and
    // getCurrentPhase then returns nullptr.
    const std::size_t index = static_cast<std::size_t>(std::max(level - 1, 0));
    if (index < l_Phases.size() && l_Phases[index])
        l_Phases[index]->SetActive(true);
}

engine::GameObject* BuildingLogic::getCurrentPhase() const {
    for (const auto& phase : l_Phases)
        if (phase && phase->activeSelf())
            return phase.get();
    return nullptr;
}

Building* BuildingLogic::getParentBuilding() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<Building>() : nullptr;
}
