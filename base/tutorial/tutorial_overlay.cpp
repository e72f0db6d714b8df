/*
 * Builds the tutorial's UI tree in code. A full-size root carries its own canvas, ray caster and
 * TutorialLogic; below it come the panel, the two professors, the hero chooser and the arrow. The
 * helpers above the two public functions make the repeated pieces, and CreateTutorialOverlay
 * stores the results in the logic's fields. The root is activated as the last step, when those
 * fields are filled.
 */
#include "base/tutorial/tutorial_overlay.h"

#include "base/tutorial/hero_selector.h"
#include "base/tutorial/tutorial_logic.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

using engine::GameObject;

constexpr glm::vec2 kProfessorSize{300.0f, 400.0f};
constexpr glm::vec2 kArrowSize{80.0f, 80.0f};
// The two gender buttons, side by side in the middle of the chooser.
constexpr glm::vec2 kHeroButtonSize{240.0f, 320.0f};

// Anchors at the parent's opposite corners with a zero size delta give a rect exactly as large as
// the parent, also after the parent is resized.
GameObject* stretched(const char* name, engine::Transform* parent) {
    GameObject* go = engine::CreateUIObject(name, parent);
    engine::RectTransform* rt = engine::GetRectTransform(go);
    rt->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->setSizeDelta({0.0f, 0.0f});
    return go;
}

// A professor's image with its speech text; hidden.
engine::Text* professor(TutorialLogic& logic, const char* name, engine::Ref<engine::Image>& image) {
    // The image goes out through the reference and the text through the return value, so one call
    // fills both of the logic's fields for a professor.
    GameObject* go = engine::CreateUIObject(name, logic.transform());
    engine::GetRectTransform(go)->setSizeDelta(kProfessorSize);
    image = go->AddComponent<engine::Image>();
    GameObject* bulb = engine::CreateUIObject("Bulb", go->transform());
    bulb->AddComponent<engine::Image>();
    engine::Text* text =
        engine::CreateUIObject("Text", bulb->transform())->AddComponent<engine::Text>();
    go->SetActive(false);
    return text;
}

void heroButton(HeroSelector* selector, const char* name, int hero, float x) {
    GameObject* go = engine::CreateUIObject(name, selector->transform());
    engine::RectTransform* rt = engine::GetRectTransform(go);
    rt->setSizeDelta(kHeroButtonSize);
    rt->setAnchoredPosition({x, 0.0f});
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    // The listener keeps a Ref and resolves it at each click, so a click after the selector is
    // gone does nothing instead of following a dangling pointer.
    engine::Ref<HeroSelector> self(selector);
    button->onClick.AddListener([self, hero] {
        if (HeroSelector* s = self.get())
            s->OnHeroSelected(hero);
    });
}

}  // namespace

GameObject* CreateTutorialArrow(engine::Transform* parent) {
    GameObject* arrow = engine::CreateUIObject("Arrow", parent);
    engine::GetRectTransform(arrow)->setSizeDelta(kArrowSize);
    engine::Image* image = arrow->AddComponent<engine::Image>();
    // The arrow shows the way; it never takes the touch meant for the control.
    image->raycastTarget = false;
    arrow->SetActive(false);
    return arrow;
}

GameObject* CreateTutorialOverlay(engine::Transform* canvas) {
    GameObject* root = stretched("TutorialCanvas", canvas);
    // Inactive while it is put together: the overlay wakes with its objects in place.
    root->SetActive(false);
    root->AddComponent<engine::Canvas>()->sortingOrder = kTutorialCanvasOrder;
    auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
    raycaster->setEnabled(false);
    auto* logic = root->AddComponent<TutorialLogic>();
    logic->graphicRaycaster = raycaster;

    engine::Image* panel = stretched("Panel", root->transform())->AddComponent<engine::Image>();
    panel->setAlpha(0.0f);
    logic->tutor_panel_image = panel;
    logic->txt_bulb_man = professor(*logic, "Man", logic->img_man);
    logic->txt_bulb_woman = professor(*logic, "Woman", logic->img_woman);

    GameObject* chooser = stretched("HeroSelector", root->transform());
    chooser->AddComponent<engine::Image>();
    auto* selector = chooser->AddComponent<HeroSelector>();
    // The offsets are one button width to either side, -240 and +240. The buttons are thus 480
    // apart and leave a gap of 240 between them.
    heroButton(selector, "Male", 0, -kHeroButtonSize.x);
    heroButton(selector, "Female", 1, kHeroButtonSize.x);
    // Hidden by its own flag, so activating the root below does not show it.
    chooser->SetActive(false);
    logic->go_HeroSelector = chooser;

    logic->go_arrowRoot = CreateTutorialArrow(root->transform());
    root->SetActive(true);
    return root;
}
