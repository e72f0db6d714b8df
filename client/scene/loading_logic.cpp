/*
 * Runs the overlay that hides a scene while it loads: initLoading sets the starting picture and
 * freezes the animator, and doCloud later plays one of two timed routines. moveCloudsIn closes the
 * clouds and, with a background, runs on into moveCloudsOut, which opens them and switches the
 * whole overlay off. initLoading stores the choices withBG and isOpen that the later steps read,
 * so it has to come before doCloud.
 */
#include "client/scene/loading_logic.h"

#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

void LoadingLogic::Awake() {
    if (engine::Image* fill = img_loadingFill.get())
        fill->setFillAmount(0.0f);
}

void LoadingLogic::initLoading(bool withBackground, bool open) {
    withBG = withBackground;
    isOpen = open;
    // Closed clouds cover the screen from the start.
    if (engine::GameObject* clouds = go_closingClouds.get())
        clouds->SetActive(!isOpen);
    if (engine::Image* bg = img_background.get())
        bg->gameObject()->SetActive(withBG);
    if (!animator)
        animator = GetComponentInChildren<engine::Animator>(true);
    // Speed 0 holds the clouds still until setMove puts it back to 1.
    if (engine::Animator* a = animator.get())
        a->speed = 0.0f;
    b_isActive = true;
}

void LoadingLogic::doCloud() {
    if (engine::GameObject* clouds = go_closingClouds.get())
        clouds->SetActive(true);
    StartCoroutine(isOpen ? moveCloudsIn() : moveCloudsOut());
}

void LoadingLogic::setLoadingValue(float value) {
    if (engine::Image* fill = img_loadingFill.get())
        fill->setFillAmount(value);
}

void LoadingLogic::setMove(bool open) {
    engine::Animator* a = animator.get();
    if (!a)
        return;
    a->SetBool(open ? "canMoveIn" : "canMoveOut", true);
    a->speed = 1.0f;
}

engine::Routine LoadingLogic::moveCloudsIn() {
    setMove(true);
    co_await engine::wait::seconds(kMoveSeconds);
    if (engine::GameObject* indicator = go_indicator.get())
        indicator->SetActive(true);
    if (engine::Image* bg = img_background.get())
        bg->gameObject()->SetActive(false);
    // Without a background the routine ends here, with the clouds left shut and the overlay still
    // on.
    if (withBG) {
        if (engine::Animator* a = animator.get())
            a->SetBool("canMoveIn", false);
        co_await moveCloudsOut();
    }
}

engine::Routine LoadingLogic::moveCloudsOut() {
    setMove(false);
    // Cleared as the clouds begin to part, so isActive turns false kMoveSeconds before the overlay
    // is switched off.
    b_isActive = false;
    co_await engine::wait::seconds(kMoveSeconds);
    if (engine::GameObject* indicator = go_indicator.get())
        indicator->SetActive(false);
    gameObject()->SetActive(false);
}
