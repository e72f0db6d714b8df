#pragma once
// TutorialLogic: the tutorial overlay of the loaded scene (TutorialLogic::instance). It shows
// one server-sent step at a time: the speaking professor with the step's help text, the
// dragon-gender chooser or the nickname picker, and a pointing arrow beside the control to
// press, over a building or at a fixed point. A tap anywhere on a step whose nameOfButton is
// empty asks the server for the next step; a step that names a control (a single blank
// included) moves on only when the routine that armed the control sees it pressed.
//
// The overlay also holds the step table (l_dstates) that tells the town, the battle, the shop,
// the command bar and the ship dialog which steps are theirs.
//
// The overlay sets KPlayerData::b_canTapTutorial to the opposite of its ray caster: false while
// it catches touches (a professor speaks, the chooser is shown, a hero has just been chosen).
//
// Main thread only. The objects it drives (images, texts, arrow, chooser) are built with it
// (tutorial_overlay.h); any of them may be missing, and a missing one is skipped.
#include <vector>

#include "base/tutorial/dialog_states.h"
#include "client/types/tutorial_object.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {
class Transform;
}  // namespace engine

class TutorialLogic : public engine::Component {
  public:
    static inline engine::Ref<TutorialLogic> instance;

    // Alpha of the dimming panel while a professor speaks.
    static constexpr float kSpeakingAlpha = 0.5f;

    // The dimming panel behind the professor.
    engine::Ref<engine::Image> tutor_panel_image;
    engine::Ref<engine::Image> img_man;
    engine::Ref<engine::Image> img_woman;
    engine::Ref<engine::Text> txt_bulb_man;
    engine::Ref<engine::Text> txt_bulb_woman;
    engine::Ref<engine::GameObject> go_arrowRoot;
    engine::Ref<engine::GameObject> go_HeroSelector;
    // Enabled: the overlay catches touches.
    engine::Ref<engine::GraphicRaycaster> graphicRaycaster;

    // The step on show.
    TutorialObject currentTutObj;
    // The step table, built when the overlay is created.
    std::vector<DialogStates> l_dstates;
    // Read by the battle camera; nothing writes it.
    int steps = 0;

    // Shows one step. t_building (an arrow over that building) and ds (a row of the table) may
    // be none.
    void SetupStep(const TutorialObject& tut_obj, engine::Transform* t_building = nullptr,
                   const DialogStates* ds = nullptr);
    // Takes the arrow back under the overlay and hides it.
    void FreeArrow();
    // Makes the dimming panel fully transparent.
    void removeBackground();
    // Switches the ray caster; KPlayerData::b_canTapTutorial becomes the opposite.
    void enableRaycasting(bool enable);
    int getCurrentStep() const { return steps; }
    // The row of the table for the step, none when it has no row.
    const DialogStates* FindRow(int step) const;
    // Whether a step has been shown since the overlay was made.
    bool hasStep() const { return hasStep_; }

    // The gender has been chosen: ask for the next step and catch touches again.
    void heroselected();

    // The rows of the step table in their order.
    static std::vector<DialogStates> StepTable();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The arrow, made again under the overlay when the control it pointed at took it along.
    engine::GameObject* arrow();
    void showArrow(bool shown);

    bool hasStep_ = false;
    engine::Connections events_;
};
