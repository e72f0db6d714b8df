/*
 * Swaps the dragon model after a gender button press and passes the choice on. The press only
 * starts a coroutine; applyHero does the work after its delay. The event is raised last, so its
 * listeners run after the server and the lair have been told.
 */
#include "base/tutorial/hero_selector.h"

#include "base/building/building.h"
#include "base/dragon/dragon_base.h"
#include "base/tutorial/tutorial_logic.h"
#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"

namespace {

constexpr const char* kMaleModel = "Prefabs/Character/Dragon/Dragon_Male";
constexpr const char* kFemaleModel = "Prefabs/Character/Dragon/Dragon_Female";
constexpr float kModelScale = 1.2f;
constexpr float kModelYaw = 180.0f;

}  // namespace

void HeroSelector::OnEnable() {
    if (TutorialLogic* overlay = TutorialLogic::instance.get())
        overlay->enableRaycasting(true);
}

void HeroSelector::OnHeroSelected(int hero) {
    StartCoroutine(applyHero(hero));
}

engine::Routine HeroSelector::applyHero(int hero) {
    co_await engine::wait::seconds(kApplyDelaySeconds);
    // Looked up after the wait, so no pointer has to stay valid across it. Leaving here also skips
    // the event, so the tutorial overlay does not ask for its next step.
    engine::GameObject* lair = engine::GameObject::Find(kDragonBuildingName);
    if (!lair) {
        engine::Log::error("ERROR!!!");
        co_return;
    }
    // Any value other than 0 loads the female model. If loading fails the old model stays, yet the
    // choice is still sent and announced.
    if (auto tmpl = engine::Resources::LoadTemplate(hero == 0 ? kMaleModel : kFemaleModel)) {
        Building* building = lair->GetComponent<Building>();
        if (building && building->goCenter)
            engine::Object::Destroy(building->goCenter.get());
        engine::GameObject* model = engine::Object::Instantiate(tmpl);
        model->transform()->SetParent(lair->transform(), false);
        model->transform()->setLocalPosition(glm::vec3(0.0f));
        model->transform()->setLocalScale(glm::vec3(kModelScale));
        model->transform()->setLocalRotation(engine::Quaternion::Euler(0.0f, kModelYaw, 0.0f));
        // Remembered so that a second choice destroys this model instead of adding another beside
        // it.
        if (building)
            building->goCenter = model;
    }
    if (auto manager = KCommManager::instance.load())
        manager->setGenderForDragon(hero);
    if (DragonBase* dragon = lair->GetComponent<DragonBase>())
        dragon->setGender(hero);
    KEventHeroSelected.raise();
}
