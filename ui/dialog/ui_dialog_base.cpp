/*
 * Opens and closes a dialog with tweens. ShowProcess activates the object at once, then grows and
 * fades in the panel while the background dims; _Hide fades both out and leaves a delayed tween to
 * deactivate the object. Both first clear the tweens still held in tweens_ and hideTween_, so an
 * opening and a closing do not run against each other. A modal dialog also raises
 * UIDialogMessage::isModalShow.
 */
#include "ui/dialog/ui_dialog_base.h"

#include <glm/vec3.hpp>

#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/color.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/dialog_seams.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {
constexpr float kAnimSeconds = 0.2f;
// Must stay above kAnimSeconds: the fade takes 0.2 s, and the object is switched off after 0.3 s,
// so a shorter delay could cut the fade off.
constexpr float kHideDelay = 0.3f;
constexpr float kHideDuration = 0.01f;
}  // namespace

engine::Ref<engine::GameObject> UIDialogBase::panelObject() const {
    if (engine::Image* panel = Dialog.get())
        return panel->gameObject();
    return nullptr;
}

void UIDialogBase::stopTweens() {
    for (const auto& tween : tweens_)
        if (BETween* t = tween.get())
            t->Clear();
    tweens_.clear();
    if (BETween* t = hideTween_.get())
        t->Clear();
    hideTween_ = nullptr;
}

void UIDialogBase::ShowProcess() {
    // A close still animating must not deactivate the dialog that opens now.
    stopTweens();
    transform()->setLocalPosition(glm::vec3(0.0f));
    gameObject()->SetActive(true);
    if (SetModal)
        UIDialogMessage::isModalShow = true;

    if (auto* background = GetComponent<engine::Image>())
        background->color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    engine::GameObject* panel = panelObject().get();
    if (panel) {
        // Scale and alpha take the tweens' starting values now, so the panel does not appear at
        // full size before they first step.
        panel->transform()->setLocalScale(glm::vec3(0.7f));
        if (auto* group = panel->GetComponent<engine::CanvasGroup>())
            group->setAlpha(0.0f);
        BETween* grow = BETween::scale(panel, kAnimSeconds, glm::vec3(0.7f), glm::vec3(1.0f));
        grow->method = BETweenMethod::easeOutBack;
        BETween* fade = BETween::alpha(panel, kAnimSeconds, 0.0f, 1.0f);
        fade->method = BETweenMethod::easeOut;
        tweens_.push_back(grow);
        tweens_.push_back(fade);
    }
    BETween* dim = BETween::alpha(gameObject(), kAnimSeconds, 0.0f, 0.5f);
    dim->method = BETweenMethod::easeOut;
    tweens_.push_back(dim);

    if (CurrentScene::Type() == SceneType::Town)
        SceneTownSeam::groundFade.call();
}

void UIDialogBase::_Hide() {
    // While this flag is false a close does nothing: the dialog stays open, and the time scale and
    // isModalShow keep their values.
    if (!KPlayerData::b_canTapTutorial)
        return;
    engine::Time::setTimeScale(1.0f);
    stopTweens();
    if (engine::GameObject* panel = panelObject().get()) {
        BETween* grow = BETween::scale(panel, kAnimSeconds, glm::vec3(1.0f), glm::vec3(1.3f));
        grow->method = BETweenMethod::easeOut;
        BETween* fade = BETween::alpha(panel, kAnimSeconds, 1.0f, 0.0f);
        fade->method = BETweenMethod::easeOut;
        tweens_.push_back(grow);
        tweens_.push_back(fade);
    }
    // Starts from 0.5, the alpha at which the dim in ShowProcess ends; the two values have to
    // change together.
    BETween* clear = BETween::alpha(gameObject(), kAnimSeconds, 0.5f, 0.0f);
    clear->method = BETweenMethod::easeOut;
    tweens_.push_back(clear);

    BETween* off = BETween::enable(gameObject(), kHideDuration, false);
    off->delay = kHideDelay;
    hideTween_ = off;

    // The flag drops as the closing starts, not when the object is switched off about 0.3 s later.
    if (SetModal)
        UIDialogMessage::isModalShow = false;
}
