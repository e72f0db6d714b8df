/*
 * Builds two object trees in code, the damage panel and the result dialog, and stores the parts
 * they are made of in the component fields that the panel and dialog work from. Both take their
 * stars from one helper, which leaves them inactive until something shows them. The dialog's root
 * is activated last, because its Awake hooks up the OK button and then hides the dialog, so the
 * fields have to be filled by then.
 */
#include "battle/result/battle_result_builder.h"

#include <string>

#include "battle/result/enemy_damage_panel.h"
#include "battle/result/star_anim.h"
#include "battle/result/star_panel.h"
#include "battle/result/ui_dialog_battle_result.h"
#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/dialog_shell.h"

namespace {

constexpr const char* kResultEntryTemplate = "Prefabs/UI/Battle/ResultRewardItem";

// An inactive star effect that plays when shown.
engine::ParticleSystem* starEffect(int number, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUIObject("Star" + std::to_string(number), parent);
    go->SetActive(false);
    auto* effect = go->AddComponent<engine::ParticleSystem>();
    effect->loop = false;
    effect->duration = 1.0F;
    effect->startLifetime = 1.0F;
    return effect;
}

// UIDialogBattleResult::addEntry finds the children by the names "Icon" and "Text" and fades the
// CanvasGroup. A child renamed here is no longer found there, and that part of each entry stays
// unfilled.
std::shared_ptr<engine::Template> resultEntryTemplate() {
    return engine::RegisterUITemplate(kResultEntryTemplate, [](engine::GameObject& root) {
        root.AddComponent<engine::CanvasGroup>();
        dialogshell::MakeImage("Icon", root.transform());
        dialogshell::MakeText("Text", root.transform());
    });
}

}  // namespace

EnemyDamagePanel* CreateEnemyDamagePanel(engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUIObject("EnemyDamagePanel", parent);
    auto* panel = go->AddComponent<EnemyDamagePanel>();
    // Names count from 1 and slots from 0: slot 0 holds "Star1", slot 2 holds "Star3".
    for (int i = 0; i < EnemyDamagePanel::kStars; ++i)
        panel->stars[static_cast<std::size_t>(i)] = starEffect(i + 1, go->transform());
    panel->txt_progress = dialogshell::MakeText("Progress", go->transform());
    return panel;
}

UIDialogBattleResult* CreateBattleResultDialog(engine::Transform* parent) {
    using namespace dialogshell;
    Shell shell = MakeShell("UIDialogBattleResult", parent);
    engine::Transform* panel = shell.panel->transform();

    engine::GameObject* starsObject = engine::CreateUIObject("StarPanel", panel);
    auto* stars = starsObject->AddComponent<StarPanel>();
    for (int i = 0; i < StarPanel::kStars; ++i) {
        engine::ParticleSystem* effect = starEffect(i + 1, starsObject->transform());
        auto* anim = effect->gameObject()->AddComponent<engine::Animation>();
        auto* starAnim = effect->gameObject()->AddComponent<StarAnim>();
        // StarAnim plays this as soon as its object is enabled, so it is set while the star is
        // still inactive.
        starAnim->anim = anim;
        stars->stars[static_cast<std::size_t>(i)] = effect;
    }

    auto* dialog = shell.root->AddComponent<UIDialogBattleResult>();
    // The panel's image, which the dialog gives another sprite on a defeat.
    dialog->Dialog = shell.panelImage;
    dialog->textInfo = MakeText("Info", panel);
    dialog->trRootReward = engine::CreateUIObject("Rewards", panel)->transform();
    dialog->textNoReward = MakeText("NoReward", panel);
    dialog->trRootCasualties = engine::CreateUIObject("Casualties", panel)->transform();
    dialog->textNoCasualties = MakeText("NoCasualties", panel);
    // Has to be set before the root is activated below, since Awake attaches the click handler to
    // it.
    dialog->returnButton = MakeButton("ButtonOk", panel);
    dialog->starPanel = stars;
    dialog->prefUIBattleRewardItem = resultEntryTemplate();
    shell.root->SetActive(true);  // wakes the dialog, which deactivates itself
    return dialog;
}
