/*
 * Shows the tutorial step it is given and asks the server for the next one. SetupStep stores the
 * step and works through nickname picker, chooser, professor and arrow, returning early once the
 * step needs nothing further. Update and heroselected merely send the request; the step on show
 * changes only with another call of SetupStep. Awake has to run before FindRow can find a row,
 * because it fills the table.
 */
#include "base/tutorial/tutorial_logic.h"

#include "base/tutorial/arrow_placement.h"
#include "base/tutorial/hero_selector.h"
#include "base/tutorial/tutorial_overlay.h"
#include "base/tutorial/tutorial_seams.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/camera/camera.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace {

// The steps that put the arrow at a fixed point of the overlay, whatever their arrowPlace.
constexpr int kFixedPointStepA = 28;
constexpr int kFixedPointStepB = 29;
const glm::vec3 kFixedPointA{-420.0f, 0.0f, 0.0f};
const glm::vec3 kFixedPointB{0.0f, 160.0f, 0.0f};

void setImageShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get())
        i->gameObject()->SetActive(shown);
}

void writeText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get())
        t->setText(value);
}

void askNextStep() {
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(true);
}

}  // namespace

// Each row is step, category, id: {13, 2, 28} is step 13 with shop category 2 and id 28, while
// {15, -1, 1} has no category. Steps without a row, such as 8, make FindRow return null.
std::vector<DialogStates> TutorialLogic::StepTable() {
    return {
        {6, 1, 16},  {7, -1, 0},   {13, 2, 28}, {14, -1, 0},  {15, -1, 1},
        {16, -1, 0}, {19, 2, 28},  {20, -1, 0}, {21, -1, 1},  {22, -1, 0},
        {25, -1, 0}, {26, -1, 16}, {27, -1, 0}, {28, -1, 16}, {29, -1, 16},
    };
}

void TutorialLogic::Awake() {
    // The first overlay to wake keeps the place, and a second one does not replace it.
    if (!instance)
        instance = this;
    if (!graphicRaycaster)
        if (auto* raycaster = gameObject()->GetComponentInParent<engine::GraphicRaycaster>())
            graphicRaycaster = raycaster;
    l_dstates = StepTable();
}

void TutorialLogic::Start() {
    // The signal is static and can outlast this overlay, so the handler holds a reference it can
    // test instead of a bare this.
    engine::Ref<TutorialLogic> self(this);
    events_ += HeroSelector::KEventHeroSelected.subscribe([self] {
        if (TutorialLogic* overlay = self.get())
            overlay->heroselected();
    });
}

void TutorialLogic::OnDestroy() {
    events_.clear();
    // Only the overlay that holds the place gives it up; destroying another one leaves instance
    // alone.
    if (instance == this)
        instance.reset();
}

const DialogStates* TutorialLogic::FindRow(int step) const {
    for (const DialogStates& row : l_dstates)
        if (row.step == step)
            return &row;
    return nullptr;
}

engine::GameObject* TutorialLogic::arrow() {
    if (!go_arrowRoot)
        go_arrowRoot = CreateTutorialArrow(transform());
    return go_arrowRoot.get();
}

void TutorialLogic::showArrow(bool shown) {
    // Hiding goes to go_arrowRoot directly, so that it does not create an arrow just to switch it
    // off.
    if (engine::GameObject* go = shown ? arrow() : go_arrowRoot.get())
        go->SetActive(shown);
}

void TutorialLogic::FreeArrow() {
    if (engine::GameObject* go = go_arrowRoot.get()) {
        // The arrow may hang under a control of some other screen. Back under the overlay it no
        // longer shares that control's fate.
        go->transform()->SetParent(transform(), false);
        go->SetActive(false);
    }
}

void TutorialLogic::removeBackground() {
    if (engine::Image* panel = tutor_panel_image.get())
        panel->setAlpha(0.0f);
}

void TutorialLogic::enableRaycasting(bool enable) {
    if (engine::GraphicRaycaster* raycaster = graphicRaycaster.get())
        raycaster->setEnabled(enable);
    KPlayerData::b_canTapTutorial = !enable;
}

void TutorialLogic::SetupStep(const TutorialObject& tut_obj, engine::Transform* t_building,
                              const DialogStates* ds) {
    currentTutObj = tut_obj;
    hasStep_ = true;
    // Hidden first, so that each early return below leaves no arrow over from the step before.
    showArrow(false);
    // A step after the nickname step shows the overlay again.
    gameObject()->SetActive(!tut_obj.b_showNameSelector);
    if (tut_obj.b_showNameSelector) {
        TutorialSeams::namePickShow.call();
        return;
    }

    setImageShown(img_man, tut_obj.professor == TutorialObject::eP_Male);
    setImageShown(img_woman, tut_obj.professor == TutorialObject::eP_Female);
    // Without a professor the overlay lets touches through to the controls beneath it.
    enableRaycasting(tut_obj.professor != TutorialObject::eP_NONE);

    if (tut_obj.b_canShowDragonSelector) {
        // Has to come before the chooser is activated: HeroSelector::OnEnable switches the ray
        // caster on, and this call placed after it would switch it off again.
        enableRaycasting(false);
        // The chooser catches touches again as it is shown.
        if (engine::GameObject* chooser = go_HeroSelector.get())
            chooser->SetActive(true);
        return;
    }
    if (engine::GameObject* chooser = go_HeroSelector.get())
        chooser->SetActive(false);

    if (tut_obj.professor == TutorialObject::eP_Female) {
        if (engine::Image* panel = tutor_panel_image.get())
            panel->setAlpha(kSpeakingAlpha);
        writeText(txt_bulb_woman, tut_obj.s_helpText);
    } else if (tut_obj.professor == TutorialObject::eP_Male) {
        if (engine::Image* panel = tutor_panel_image.get())
            panel->setAlpha(kSpeakingAlpha);
        writeText(txt_bulb_man, tut_obj.s_helpText);
    }

    // Tested before arrowPlace, so these steps get their arrow even with eAP_NONE. FreeArrow also
    // hides the arrow, which is why showArrow follows it, and the fixed point is then relative to
    // the overlay.
    if (ds && (ds->step == kFixedPointStepA || ds->step == kFixedPointStepB)) {
        removeBackground();
        FreeArrow();
        showArrow(true);
        if (engine::GameObject* go = go_arrowRoot.get())
            go->transform()->setLocalPosition(ds->step == kFixedPointStepB ? kFixedPointB
                                                                           : kFixedPointA);
        return;
    }

    if (tut_obj.arrowPlace == TutorialObject::eAP_NONE)
        return;
    showArrow(true);
    // Read after showArrow, which makes the arrow if there is none.
    engine::GameObject* go = go_arrowRoot.get();
    if (!go)
        return;

    float rotation = 0.0f;
    // A building takes precedence over t_needToPress.
    if (t_building) {
        removeBackground();
        FreeArrow();
        showArrow(true);
        if (engine::Camera* camera = engine::Camera::main()) {
            // The building stands in the world and the arrow on the overlay, so the position goes
            // through the camera to screen coordinates. The depth in z is dropped.
            const glm::vec3 screen = camera->WorldToScreenPoint(t_building->position());
            go->transform()->setPosition(glm::vec3(screen.x, screen.y, 0.0f));
        }
    } else {
        engine::RectTransform* control = tut_obj.t_needToPress.get();
        if (!control) {
            // Nothing to point at: no arrow rather than one left where the last step had it.
            engine::Log::warning("Tutorial: step " + std::to_string(tut_obj.currentState) +
                                 " has an arrow but no control to point at");
            FreeArrow();
            return;
        }
        // The offset computed below is relative to the control's pivot, so the arrow must be its
        // child first. For a 100 x 40 control with pivot (0.5, 0.5), eAP_LEFT gives position (-50,
        // 0) and rotation 90.
        go->transform()->SetParent(control, false);
        removeBackground();
        const ArrowPlacement at = PlaceArrowBeside(tut_obj.arrowPlace, control->pivot(),
                                                   glm::vec2(control->width(), control->height()));
        if (!at.placed)
            return;
        go->transform()->setLocalPosition(glm::vec3(at.position, 0.0f));
        rotation = at.rotation;
    }
    // Over a building the angle is still 0; beside a control it is the one for the chosen edge,
    // such as -90 for eAP_RIGHT.
    go->transform()->setEulerAngles(glm::vec3(0.0f, 0.0f, rotation));
}

void TutorialLogic::Update() {
    // Before the first SetupStep there is no step to leave. The chooser step is left through
    // heroselected instead, so a tap beside its buttons does not skip the choice.
    if (!hasStep_ || currentTutObj.b_canShowDragonSelector || !currentTutObj.nameOfButton.empty())
        return;
    if (engine::Input::GetMouseButtonUp(0))
        askNextStep();
}

// Reached through the event at the end of HeroSelector::applyHero, so the request for the next
// step follows the one that sends the gender.
void TutorialLogic::heroselected() {
    askNextStep();
    enableRaycasting(true);
}
