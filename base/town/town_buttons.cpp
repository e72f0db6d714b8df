// SceneTown: the HUD buttons and labels, the tutorial dispatch and the debug keys.
#include <array>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "base/town/town_hud.h"
#include "base/town/town_seams.h"
#include "base/town/town_touch.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/command/ui_command.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

void buttonSound() {
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 0.0f);
}

bool isAny(int state, std::initializer_list<int> states) {
    for (int s : states)
        if (s == state)
            return true;
    return false;
}

}  // namespace

// Pairs each HUD button with its member handler in one table. A button whose reference is empty is
// skipped, so a scene that lacks one still gets the others bound.
void SceneTown::bindButtons() {
    const std::array<std::pair<engine::Button*, void (SceneTown::*)()>, 6> bindings = {{
        {btn_attack.get(), &SceneTown::OnButtonAttack},
        {btn_shop.get(), &SceneTown::OnButtonShop},
        {btn_shopBottom.get(), &SceneTown::OnButtonHouse},
        {btn_star.get(), &SceneTown::OnButtonQuest},
        {btn_cup.get(), &SceneTown::OnButtonRanks},
        {btn_option.get(), &SceneTown::OnButtonOption},
    }};
    engine::Ref<SceneTown> self(this);
    for (const auto& [button, handler] : bindings)
        if (button)
            button->onClick.AddListener([self, handler = handler] {
                // The listener asks the held reference for the town at each press, so a press that
                // finds no town does nothing.
                if (SceneTown* town = self.get())
                    (town->*handler)();
            });
}

// Covers the same six buttons that bindButtons wires. completeLoad uses it to lock or free the
// HUD, and showTutorialStep locks all six before it frees the one the player has to press.
void SceneTown::setInteractableAllButton(bool canInteract) {
    for (engine::Ref<engine::Button>* button :
         {&btn_attack, &btn_star, &btn_shop, &btn_shopBottom, &btn_cup, &btn_option})
        if (engine::Button* b = button->get())
            b->setInteractable(canInteract);
}

void SceneTown::updateName() {
    // The label is looked up by path on each call instead of being kept. If the canvas, the path
    // or the text component is not found, the name is not written and nothing else changes.
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::Transform* label = canvas ? canvas->transform()->Find(kTownNicknamePath) : nullptr;
    if (engine::Text* text = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr)
        text->setText(KPlayerData::s_NickName.get());
}

void SceneTown::OnButtonAttack() {
    buttonSound();
    UIDialogMessage::Show("Do you want to attack?",
                          std::to_string(KPlayerData::resources.get()->i_attackCost),
                          std::string("Opponent"), UIDialogMessage::eBB_ATTACK);
}

void SceneTown::OnButtonShop() {
    // A building placed from the shop but never sent to the server goes before the shop opens.
    TownTouch::DeleteUnsentBuilding();
    if (auto manager = KCommManager::instance.load())
        manager->getShopCategoies();
}

void SceneTown::OnButtonHouse() {
    buttonSound();
    TownSeams::shopShow.call(TownShopKind::House);
}

void SceneTown::OnButtonOption() {
    buttonSound();
    TownSeams::optionShow.call();
}

void SceneTown::OnButtonQuest() {
    buttonSound();
    TownSeams::questShow.call();
}

void SceneTown::OnButtonRanks() {
    buttonSound();
    TownSeams::rankShow.call();
}

// Sends a step down one of several routes, tested in order: the raid, a shop category, the command
// bar's arrow, the ship dialog, and last the overlay with an optional target. The step is taken by
// value because the last route writes the target into it.
void SceneTown::showTutorialStep(TutorialObject step) {
    KPlayerData::i_currentTutorialState = step.currentState;
    // A raid step is finished here: the background goes first, then the step is set up and the
    // raid starts. The step table is not consulted for it.
    if (step.b_showAttackOnMap) {
        TownSeams::tutorialRemoveBackground.call();
        TownSeams::tutorialSetupStep.call(step);
        TownSeams::startTutorialRaid.call();
        return;
    }
    TownTutorialRow row;
    // Stays false when no hook is installed or the state has no row. The step then skips the
    // special routes and goes to the overlay below.
    bool found = false;
    TownSeams::tutorialRow.call(step.currentState, row, found);
    if (found) {
        // The route depends on the row's step number, not on its category: a row with step 13
        // opens a shop category, 14 gets the arrow on the command bar, 16 goes to the ship dialog.
        // A row with another number, such as 8, falls through to the named-button route.
        if (isAny(row.step, {6, 13, 19})) {
            TownSeams::shopShowCategory.call(step, row);
            return;
        }
        if (isAny(row.step, {7, 14, 15, 20, 21})) {
            if (UICommand* bar = UICommand::instance.get())
                StartCoroutine(bar->_ShowArrow(step, row.id));
            return;
        }
        if (isAny(row.step, {16, 22})) {
            TownSeams::shipShowItem.call(step, row);
            return;
        }
    }
    // A name of one space counts as no name, just like an empty one. If no object of that name
    // with a rectangle is found, the step is still shown, but without a target and with the
    // buttons left as they were.
    if (!step.nameOfButton.empty() && step.nameOfButton != " ")
        if (engine::GameObject* target = engine::GameObject::Find(step.nameOfButton))
            if (auto* rect = target->GetComponent<engine::RectTransform>()) {
                step.t_needToPress = rect;
                // All six go off before the target goes on. In the reverse order a target that is
                // itself a HUD button would be switched off again, and the player could not go on.
                setInteractableAllButton(false);
                if (auto* button = target->GetComponent<engine::Button>())
                    button->setInteractable(true);
            }
    TownSeams::tutorialSetupStep.call(step);
}

void SceneTown::debugKeys() {
    if (engine::Input::GetKeyDown(engine::KeyCode::H))
        if (engine::GameObject* hud = goCanvas.get())
            hud->SetActive(!hud->activeSelf());
    if (engine::Input::GetKeyDown(engine::KeyCode::S))
        engine::platform::Platform::current().application().CaptureScreenshot("screenshot_4.png");
}
