/*
 * Runs the life of the health display around the hit points. Awake prepares a hidden death effect,
 * Start spawns the damage effect and asks UIInGame for a bar, and Update decides each frame
 * whether the bar and the badge's progress group show. UpdateHealthUI writes the current values
 * into both, and Reset refills health and shield and calls it. The bar and the badge are optional,
 * so each use of them tests for null.
 */
#include "battle/health/be_health.h"

#include "client/scene/current_scene.h"
#include "client/services/be_object_pool.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "ui/overlay/ui_health_bar.h"
#include "ui/overlay/ui_in_game.h"
#include "ui/overlay/ui_info.h"

namespace {

void setPartShown(engine::Component* part, bool shown) {
    if (part)
        part->gameObject()->SetActive(shown);
}

// A maximum of 0 gives 0 instead of a division by zero, so an object without a shield gets an
// empty shield bar; 50 of 200 gives 0.25.
float ratio(float value, float maximum) {
    return maximum != 0.0f ? value / maximum : 0.0f;
}

}  // namespace

void BEHealth::Awake() {
    if (!effectDead)
        return;
    // Made ahead of time and kept inactive, so that unitDies only has to place it and switch it
    // on.
    if (engine::GameObject* made = engine::Object::Instantiate(effectDead)) {
        made->SetActive(false);
        deadEffect = made;
    }
}

void BEHealth::Start() {
    if (damagePrefab) {
        engine::Transform* parent =
            damageEffectTransform ? damageEffectTransform.get() : transform();
        BEObjectPool::Spawn(damagePrefab, parent);
    }
    if (prefUI) {
        if (UIInGame* manager = UIInGame::instance.get()) {
            if (engine::GameObject* bar =
                    manager->AddInGameUI(prefUI, transform(), glm::vec3(0.0f, 1.5f, 0.0f)))
                UIHealth = bar->GetComponent<UIHealthBar>();
            UpdateHealthUI();
        }
    }
    setPartShown(UIHealth.get(), false);
    if (uiInfo) {
        setPartShown(uiInfo->TrainingImage.get(), false);
        setPartShown(uiInfo->groupProgress.get(), false);
    }
}

void BEHealth::Update() {
    // Healing can lift health above its maximum, so the test is >= and not equality: 110 of 100
    // still hides the bar.
    const bool full = health >= maxHealth;
    setPartShown(UIHealth.get(), !full);
    if (uiInfo) {
        setPartShown(uiInfo->groupProgress.get(), !full);
        if (uiInfo->TimeLeft)
            uiInfo->TimeLeft->setText({});
    }
}

void BEHealth::OnDestroy() {
    // A death effect that was never shown goes with its unit.
    if (deadEffect && !deadEffect->activeSelf())
        engine::Object::Destroy(deadEffect.get());
}

void BEHealth::Reset() {
    health = maxHealth;
    shield = maxShield;
    setPartShown(UIHealth.get(), true);
    UpdateHealthUI();
    dead = false;
}

void BEHealth::UpdateHealthUI() {
    if (UIHealthBar* bar = UIHealth.get()) {
        if (bar->Health)
            bar->Health->setValue(ratio(health, maxHealth));
        if (bar->Shield) {
            bar->Shield->setValue(ratio(shield, maxShield));
            bar->Shield->gameObject()->SetActive(maxShield >= 0.01f);
        }
    }
    UIInfo* info = uiInfo.get();
    if (!info)
        return;
    if (info->fill && CurrentScene::Type() == SceneType::Battle)
        info->fill->color = engine::Color::red();
    if (info->TimeLeft)
        info->TimeLeft->setText({});
    // A badge without a Progress bar shows health through its fill image instead.
    if (!info->Progress) {
        if (info->fill)
            info->fill->setFillAmount(ratio(health, maxHealth));
    } else {
        info->transform()->setLocalScale(glm::vec3(0.5f));
        info->Progress->setValue(ratio(health, maxHealth));
    }
}
