/*
 * Presents the battle's end report. Show picks the sound and the defeat art, fill rebuilds the
 * reward and casualty entries with staggered fades, and ShowProcess then opens the dialog. From
 * there Update plays the star sounds and starts the coroutine that reveals the stars, and the OK
 * button starts the battle's return to town. Awake must have run before Show, because it registers
 * the instance that Show works on.
 */
#include "battle/result/ui_dialog_battle_result.h"

#include <algorithm>
#include <string>

#include "battle/scene/scene_battle.h"
#include "client/definitions/definition_kinds.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

constexpr float kEntryFade = 0.3F;
constexpr float kCupDelay = 1.5F;
// Puts the first resource 0.1 s after the cup entry, the same gap as kEntryStep leaves between
// later entries.
constexpr float kFirstResourceDelay = 1.6F;
constexpr float kEntryStep = 0.1F;
constexpr float kStarSoundStep = 0.5F;
constexpr int kRevealedStarsMax = 3;

using engine::handles::spriteAt;

void destroyChildren(engine::Transform* root) {
    if (!root)
        return;
    // The index loop needs the children to stay in the list while it runs: if Destroy detached
    // them at once, every second one would be skipped.
    for (int i = 0; i < root->childCount(); ++i)
        engine::Object::Destroy(root->GetChild(i)->gameObject());
}

}  // namespace

void UIDialogBattleResult::Awake() {
    if (!instance)
        instance = this;
    dialogshell::OnClick(returnButton.get(), this, &UIDialogBattleResult::OnButtonOk);
    // The object has to be active once for Awake to run; from here it stays hidden until Show.
    gameObject()->SetActive(false);
}

void UIDialogBattleResult::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogBattleResult::Show(bool _GameWin, const KEndAttackReport& rep) {
    UIDialogBattleResult* dialog = instance.get();
    if (!dialog)
        return;
    dialog->GameWin = _GameWin;
    KAudioManager::StopMusic();
    if (_GameWin) {
        KAudioManager::PlayOneShot(KAudioManager::eSound::eS_WINNER, 0.9F);
    } else {
        KAudioManager::PlayOneShot(KAudioManager::eSound::eS_LOST, 0.9F);
        // Only a defeat swaps the panel and button sprites; a win leaves them as they are. A
        // sprite that cannot be found also leaves the old one in place.
        if (engine::Image* panel = dialog->Dialog.get())
            if (auto sprite = spriteAt("KGUI/BattleLost/defeat_panel"))
                panel->sprite = sprite;
        if (engine::Button* ok = dialog->returnButton.get())
            if (auto* image = ok->GetComponent<engine::Image>())
                if (auto sprite = spriteAt("KGUI/BattleLost/ret_button"))
                    image->sprite = sprite;
    }
    // Kept because Update reads the star count from it after Show has returned.
    dialog->endReport = rep;
    dialog->fill(_GameWin, rep);
    dialog->ShowProcess();
}

void UIDialogBattleResult::Hide() {
    if (UIDialogBattleResult* dialog = instance.get())
        dialog->_Hide();
}

void UIDialogBattleResult::fill(bool, const KEndAttackReport& rep) {
    // Whatever time scale the battle ran at ends here.
    engine::Time::setTimeScale(1.0F);
    starCount = static_cast<float>(rep.i_starCount);
    destroyChildren(trRootReward.get());
    destroyChildren(trRootCasualties.get());
    // These fades belong to the entries just destroyed.
    entryFades_.clear();

    addEntry(trRootReward.get(), "KGUI/ICONS/toplist_icon", nullptr, std::to_string(rep.i_cupCount),
             kCupDelay);
    // The delay runs on across both lists: with two non-zero resources, they start at 1.6 s and
    // 1.7 s and the first casualty at 1.8 s.
    float delay = kFirstResourceDelay;
    if (rep.l_resources)
        for (const auto& resource : *rep.l_resources) {
            // A zero amount takes no delay step either, so the visible entries stay evenly spaced.
            if (resource.Value == 0)
                continue;
            addEntry(trRootReward.get(), std::string(),
                     KResourceIcons::getIcon(static_cast<PayType>(resource.MaterialType)),
                     std::to_string(resource.Value), delay);
            delay += kEntryStep;
        }
    // A missing list counts as no losses, just like an empty one.
    const bool noCasualties = !rep.l_destroyedUnits || rep.l_destroyedUnits->empty();
    if (rep.l_destroyedUnits)
        for (const auto& unit : *rep.l_destroyedUnits) {
            addEntry(trRootCasualties.get(),
                     "KGUI/ArmyTraining/Portrait/" + std::to_string(unit.UnitId), nullptr,
                     "-" + std::to_string(unit.UnitCount), delay);
            delay += kEntryStep;
        }
    dialogshell::SetActive(textNoCasualties, noCasualties);
    // The cup entry is added even for a count of 0, so the text for an empty reward list stays
    // off.
    dialogshell::SetActive(textNoReward, false);
}

void UIDialogBattleResult::addEntry(engine::Transform* parent, const std::string& icon,
                                    const engine::SpritePtr& sprite, const std::string& text,
                                    float delay) {
    if (!parent || !prefUIBattleRewardItem)
        return;
    engine::GameObject* entry = engine::InstantiateUI(prefUIBattleRewardItem, parent);
    if (!entry)
        return;
    // Entries scale with the screen width against 1920: at 1280 pixels, k is about 0.67.
    const float k = static_cast<float>(engine::Screen::width()) / 1920.0F;
    entry->transform()->setLocalScale(glm::vec3(k, k, k));
    // A sprite passed in wins over the icon path; with neither, the image is left without a
    // sprite.
    if (engine::Transform* iconObject = entry->transform()->Find("Icon"))
        if (auto* image = iconObject->gameObject()->GetComponent<engine::Image>())
            image->sprite = sprite ? sprite : (icon.empty() ? nullptr : spriteAt(icon));
    if (engine::Transform* textObject = entry->transform()->Find("Text"))
        if (auto* label = textObject->gameObject()->GetComponent<engine::Text>())
            label->setText(text);
    // Transparent from the start, because the fade begins only after its delay and the entry would
    // show until then.
    if (auto* group = entry->GetComponent<engine::CanvasGroup>())
        group->setAlpha(0.0F);
    BETween* fade = BETween::alpha(entry, kEntryFade, 0.0F, 1.0F);
    if (fade) {
        fade->method = BETweenMethod::easeOutBack;
        fade->delay = delay;
    }
    // Stored even when null, so that positions in the list match the entries made.
    entryFades_.push_back(fade);
}

void UIDialogBattleResult::Update() {
    // One sound per reported star, 0.5 s apart: starting with soundTime at 0.5, three stars sound
    // at about 0.5, 1.0 and 1.5 s.
    if (starCount > 0.0F) {
        soundTime -= engine::Time::deltaTime();
        if (soundTime <= 0.0F) {
            starCount -= 1.0F;
            KAudioManager::PlayOneShot(KAudioManager::eSound::eS_STAR, 0.8F);
            soundTime = kStarSoundStep;
        }
    }
    // Nothing in this class sets the flag again, so the reveal starts once in the dialog's life.
    if (canShowStars) {
        canShowStars = false;
        StartCoroutine(revealStars(std::min(endReport.i_starCount, kRevealedStarsMax)));
    }
}

engine::Routine UIDialogBattleResult::revealStars(int count) {
    for (int i = 0; i < count; ++i) {
        // The wait comes before each star, so the first appears after 0.5 s and the third after
        // 1.5 s. The panel is fetched anew after each wait, as it may be gone by then.
        co_await engine::wait::seconds(kStarSoundStep);
        if (StarPanel* panel = starPanel.get())
            panel->showSlot(i);
        KAudioManager::PlayOneShot(KAudioManager::eSound::eS_STAR, 0.8F);
    }
}

void UIDialogBattleResult::OnButtonOk() {
    UIDialogMessage::isModalShow = false;
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0F);
    // Started on the battle, so the routine belongs to the scene's object and not to this dialog.
    if (SceneBattle* battle = SceneBattle::instance.get())
        battle->StartCoroutine(battle->ReturnTown());
}
