/*
 * Covers the UI toolkit from rectangle arithmetic up to scripted taps and drags. A fixture builds
 * one canvas on an 800 by 600 screen, and tests hang elements under it and compare positions, hits
 * and events with values worked out by hand. Input arrives in two ways: UITestDriver acts on an
 * element by its path, while a scripted driver feeds pointer events through the engine loop and
 * the event system. Layout, canvas fitting and destruction take effect during an engine step, so
 * tests that depend on them step before checking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/script_input_driver.h"
#include "engine/log.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_template.h"
#include "engine/ui/ui_test_driver.h"

using namespace engine;

namespace {

// Gives each test a fresh engine and an overlay canvas with a ray caster. The canvas centre is at
// pixel (400, 300), which is where an element with anchored position (0, 0) lands and why so many
// tests probe that point. Screen size and input state are static, so SetUp sets both again each
// time.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::setSize(800, 600);
        Input::reset();
        canvasGo_ = CreateUIObject("Canvas");
        canvas_ = canvasGo_->AddComponent<Canvas>();
        canvasGo_->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override { Input::reset(); }

    // An element with an Image, centred at the anchored position, of the given size.
    GameObject* box(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = CreateUIObject(name, parent);
        GetRectTransform(go)->setSizeDelta(size);
        GetRectTransform(go)->setAnchoredPosition(pos);
        go->AddComponent<Image>();
        return go;
    }
    Button* button(const std::string& name, Transform* parent, glm::vec2 pos, int* clicks) {
        // The listener keeps the pointer, so the counter has to outlive every press of this
        // button.
        GameObject* go = box(name, parent, pos, {100, 40});
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Keeps the order of the ray cast, front-most first, so a test can check the stacking by
    // comparing names.
    std::vector<std::string> hitNames(glm::vec2 p) {
        std::vector<std::string> names;
        for (const auto& h : RaycastAllUI(p))
            names.push_back(h.gameObject->name());
        return names;
    }

    Engine engine_;
    GameObject* canvasGo_ = nullptr;
    Canvas* canvas_ = nullptr;
};

TEST_F(UiTest, OverlayCanvasPositionsAreScreenPixels) {
    RectTransform* root = GetRectTransform(canvasGo_);
    // The root's position is its centre, half of 800 by 600, not a corner.
    EXPECT_EQ(root->position(), glm::vec3(400, 300, 0));
    EXPECT_EQ(root->rect().width, 800);
    // A child anchored to the top-right corner with pivot (1, 1) sits at the corner.
    GameObject* corner = CreateUIObject("Corner", root);
    auto* rt = GetRectTransform(corner);
    rt->setAnchors({1, 1}, {1, 1});
    rt->setPivot({1, 1});
    rt->setSizeDelta({50, 20});
    rt->setAnchoredPosition({-10, -5});
    // The screen's top-right corner is (800, 600), and the anchored offset of (-10, -5) brings the
    // pivot to (790, 595).
    EXPECT_EQ(rt->position(), glm::vec3(790, 595, 0));
    // With its pivot at the top right, the 50 by 20 box covers x from 740 to 790 and y from 575 to
    // 595. So x = 770 is inside and 735 is just outside.
    EXPECT_TRUE(rt->ContainsScreenPoint({770, 585}));
    EXPECT_FALSE(rt->ContainsScreenPoint({735, 585}));
    // A stretched child follows the screen when its size changes.
    GameObject* full = CreateUIObject("Full", root);
    auto* f = GetRectTransform(full);
    f->setAnchors({0, 0}, {1, 1});
    // On a stretched axis the size delta is added to the anchor span, giving 800 - 20 = 780, and
    // 980 once the screen is 1000 wide.
    f->setSizeDelta({-20, -20});
    EXPECT_EQ(f->rect().width, 780);
    Screen::setSize(1000, 500);
    // No engine step runs in this test, so the canvas is told directly to take up the new screen
    // size.
    canvas_->Refresh();
    EXPECT_EQ(f->rect().width, 980);
    EXPECT_EQ(root->position(), glm::vec3(500, 250, 0));
    EXPECT_EQ(rt->position(), glm::vec3(990, 495, 0)) << "corner keeps its anchored position";
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-10, -5));
}

TEST_F(UiTest, OffsetsAndPivotKeepTheRectangleConsistent) {
    GameObject* go = CreateUIObject("Panel", canvasGo_->transform());
    auto* rt = GetRectTransform(go);
    // The anchors span the bottom edge. The lower offset is measured from the left end and the
    // upper one from the right end, so the width is 800 - 40 - 40 = 720 and the height 480 - 150 =
    // 330.
    rt->setAnchors({0, 0}, {1, 0});
    rt->setPivot({0.5f, 0});
    rt->setOffsetMin({40, 150});
    // Setting the upper offset must leave the lower one where it was, which the next check
    // confirms.
    rt->setOffsetMax({-40, 480});
    EXPECT_EQ(rt->offsetMin(), glm::vec2(40, 150));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-40, 480));
    EXPECT_EQ(rt->rect().width, 720);
    EXPECT_EQ(rt->rect().height, 330);
    glm::vec3 c[4];
    // Index 0 is the lower-left corner and index 2 the upper-right one, here x = 800 - 40 = 760.
    rt->GetWorldCorners(c);
    EXPECT_EQ(c[0], glm::vec3(40, 150, 0));
    EXPECT_EQ(c[2], glm::vec3(760, 480, 0));
    // A tween moving the transform is seen as a new anchored position.
    rt->setLocalPosition(rt->localPosition() + glm::vec3(0, 10, 0));
    EXPECT_EQ(rt->offsetMin(), glm::vec2(40, 160));
}

TEST_F(UiTest, RaycastReturnsFrontMostFirstHonouringActiveStateAndGroups) {
    Transform* root = canvasGo_->transform();
    GameObject* back = box("Back", root, {0, 0}, {400, 400});
    GameObject* front = box("Front", root, {0, 0}, {100, 100});
    GameObject* child = box("Child", back->transform(), {0, 0}, {50, 50});
    glm::vec2 centre(400, 300);
    // A later sibling covers an earlier one together with its whole subtree, and a child covers
    // its own parent. That puts Front ahead of Child, and Child ahead of Back.
    EXPECT_EQ(hitNames(centre), (std::vector<std::string>{"Front", "Child", "Back"}));
    // At x = 550 only Back is hit: it spans 200 to 600, while Front ends at 450.
    EXPECT_EQ(hitNames({400 + 150, 300}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(hitNames({5, 5}).empty());

    back->SetActive(false);  // inactive parent hides its child as well
    EXPECT_EQ(hitNames(centre), (std::vector<std::string>{"Front"}));
    back->SetActive(true);

    auto* group = back->AddComponent<CanvasGroup>();
    // The group sits on Back but applies to its descendants too, so Child drops out of the result
    // with it.
    group->blocksRaycasts = false;
    EXPECT_EQ(hitNames(centre), (std::vector<std::string>{"Front"}));
    group->blocksRaycasts = true;
    // Two separate ways to leave the ray cast are tried at once: clearing raycastTarget on one
    // image and disabling the other. Back has neither and remains.
    child->GetComponent<Image>()->raycastTarget = false;
    front->GetComponent<Image>()->setEnabled(false);
    EXPECT_EQ(hitNames(centre), (std::vector<std::string>{"Back"}));

    // Switching the canvas's ray caster off makes it catch nothing.
    canvasGo_->GetComponent<GraphicRaycaster>()->setEnabled(false);
    EXPECT_TRUE(hitNames(centre).empty());
}

TEST_F(UiTest, CanvasSortingOrderDecidesWhichCanvasIsInFront) {
    box("Low", canvasGo_->transform(), {0, 0}, {100, 100});
    // Created without a parent, this becomes a second root canvas. Its order of 5 puts it in front
    // until the first canvas is raised to 10.
    GameObject* other = CreateUIObject("Overlay");
    other->AddComponent<Canvas>()->sortingOrder = 5;
    other->AddComponent<GraphicRaycaster>();
    box("High", other->transform(), {0, 0}, {100, 100});
    EXPECT_EQ(hitNames({400, 300}), (std::vector<std::string>{"High", "Low"}));
    canvas_->sortingOrder = 10;
    EXPECT_EQ(hitNames({400, 300}), (std::vector<std::string>{"Low", "High"}));
}

TEST_F(UiTest, PressByPathHonoursInteractableActiveAndGroups) {
    int clicks = 0;
    GameObject* panel = CreateUIObject("Panel", canvasGo_->transform());
    Button* b = button("Ok", panel->transform(), {0, 0}, &clicks);
    ASSERT_TRUE(UITestDriver::PressButton("Canvas/Panel/Ok"));
    EXPECT_EQ(clicks, 1);

    // Each case breaks one condition for a press and then restores it. The refusal has to name
    // both the path and the matching reason, and the click count must stay at 1 throughout.
    struct Case {
        const char* name;
        std::function<void()> breakIt, fixIt;
        const char* why;
    } cases[] = {
        {"not interactable", [&] { b->setInteractable(false); }, [&] { b->setInteractable(true); },
         "not interactable"},
        {"inactive parent", [&] { panel->SetActive(false); }, [&] { panel->SetActive(true); },
         "not active"},
        {"disabled button", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); },
         "disabled"},
        {"group not interactable",
         [&] { panel->AddComponent<CanvasGroup>()->interactable = false; },
         [&] { Object::Destroy(panel->GetComponent<CanvasGroup>()); }, "canvas group"},
    };
    // The step at the end of each pass matters for the last case: Destroy takes effect during a
    // step, and the old group must be gone before new ones are added below.
    for (auto& c : cases) {
        c.breakIt();
        auto r = UITestDriver::PressButton("Canvas/Panel/Ok");
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.message.find("Canvas/Panel/Ok"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
        c.fixIt();
        engine_.step();  // the destroyed group goes
    }
    EXPECT_EQ(clicks, 1);
    auto missing = UITestDriver::PressButton("Canvas/Panel/Nope");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find("no object"), std::string::npos);
    EXPECT_FALSE(UITestDriver::PressButton("Canvas/Panel")) << "no Button there";
    // A group that ignores its parents shields the button from a blocking parent group.
    auto* outer = panel->AddComponent<CanvasGroup>();
    outer->interactable = false;
    // The inner group sits on the button itself. Because it ignores its parents, the search for a
    // blocking group ends there and never reaches the outer one.
    auto* inner = b->gameObject()->AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    EXPECT_TRUE(UITestDriver::PressButton("Canvas/Panel/Ok"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ButtonListenersAddRemoveAndInvoke) {
    int a = 0, b = 0;
    GameObject* go = box("B", canvasGo_->transform(), {0, 0}, {10, 10});
    auto* button = go->AddComponent<Button>();
    // The returned id is what removes this one listener later. The first Invoke reaches both
    // listeners and the second only the other, leaving a at 1 and b at 2.
    int idA = button->onClick.AddListener([&] { ++a; });
    button->onClick.AddListener([&] { ++b; });
    button->onClick.Invoke();
    button->onClick.RemoveListener(idA);
    button->onClick.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    button->onClick.RemoveAllListeners();
    // Pressing with no listeners left is allowed and changes no counter.
    button->Press();
    EXPECT_EQ(b, 2);
    EXPECT_EQ(button->colors.normalColor, Color::white());
    // The tint follows the state directly, with no step or pointer event in between.
    button->setInteractable(false);
    EXPECT_EQ(button->transitionColor(), button->colors.disabledColor);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnWithAndWithoutNotify) {
    GameObject* row = CreateUIObject("Tabs", canvasGo_->transform());
    auto* group = row->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        GameObject* go =
            box("Tab" + std::to_string(i), row->transform(), {i * 100.0f, 0}, {90, 40});
        auto* t = go->AddComponent<Toggle>();
        // The start state is set before the toggle joins the group and before the listener is
        // added. So the group begins with exactly one toggle on, and the log begins empty.
        t->SetIsOnWithoutNotify(i == 0);
        t->setGroup(group);
        // Entries hold the index and the new state, so "2+" means that toggle 2 went on.
        t->onValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
    }
    ASSERT_EQ(group->ActiveToggles().size(), 1u);

    // The toggle that loses its place reports first, then the one that was chosen.
    tabs[2]->setIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_FALSE(tabs[0]->isOn());
    log.clear();

    // Without notify the group rule still holds: toggle 2 goes off, and its listener stays silent
    // as well.
    tabs[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty()) << "no listener may run without notify";
    EXPECT_FALSE(tabs[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[1]}));

    // The last toggle on cannot be switched off alone...
    tabs[1]->setIsOn(false);
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_TRUE(log.empty());
    // The driver reports the refusal as a failure instead of claiming success. The path starts at
    // "Tabs", a child of the canvas, so it need not begin at a root object.
    EXPECT_FALSE(UITestDriver::SetToggle("Tabs/Tab1", false));
    // ...unless the group allows it.
    group->allowSwitchOff = true;
    ASSERT_TRUE(UITestDriver::SetToggle("Tabs/Tab1", false));
    EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
    // Everything is off at this point, so a click, which flips the state, turns the toggle on.
    ASSERT_TRUE(UITestDriver::ClickToggle("Tabs/Tab0"));
    EXPECT_TRUE(tabs[0]->isOn());

    // A destroyed member leaves the group.
    Object::Destroy(tabs[2]->gameObject());
    engine_.step();
    // Toggle 2 was destroyed with its object, and the group must not keep a pointer to it.
    EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(UiTest, InputFieldPlaceholderEventsAndTyping) {
    GameObject* go = box("Name", canvasGo_->transform(), {0, 0}, {200, 40});
    GameObject* textGo = CreateUIObject("Text", go->transform());
    auto* text = textGo->AddComponent<Text>();
    GameObject* phGo = CreateUIObject("Placeholder", go->transform());
    auto* ph = phGo->AddComponent<Text>();
    ph->setText("Enter name...");
    // The field is handed neither text object; it picks both up from the children made above.
    auto* field = go->AddComponent<InputField>();
    field->characterLimit = 5;
    std::vector<std::string> changed, ended;
    field->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(ph->enabled());

    // The limit of 5 cuts "Zoltán123" to "Zoltá", which takes 6 bytes in UTF-8, so counting bytes
    // would have cut it differently.
    ASSERT_TRUE(UITestDriver::TypeText("Canvas/Name", "Zoltán123"));
    EXPECT_EQ(field->text(), "Zoltá") << "limit counts characters, not bytes";
    EXPECT_EQ(text->text(), "Zoltá");
    EXPECT_FALSE(ph->enabled());
    // The typed text arrives as one change and one end of editing, not as an event for each
    // character.
    EXPECT_EQ(changed, (std::vector<std::string>{"Zoltá"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoltá"}));

    // Clearing the text silently must still bring the placeholder back, although no change is
    // reported.
    field->SetTextWithoutNotify("");
    EXPECT_TRUE(ph->enabled());
    EXPECT_EQ(changed.size(), 1u);
    // Masking affects only the shown text: the label reads "***", while field->text() still
    // returns "abc" at the end.
    field->contentType = InputField::ContentType::Password;
    field->setText("abc");
    EXPECT_EQ(text->text(), "***");
    field->setInteractable(false);
    EXPECT_FALSE(UITestDriver::TypeText("Canvas/Name", "x"));
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(UiTest, SliderClampsAndNotifiesOnChangeOnly) {
    GameObject* go = box("S", canvasGo_->transform(), {0, 0}, {200, 20});
    auto* s = go->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // Setting 12 is clamped to 10 and reported, and setting 10 again changes nothing, so no event
    // follows. Setting -3 is clamped to 0, and 2.6 rounds to 3 once whole numbers are on. That
    // leaves 10, 0, 3 in the list.
    s->setMaxValue(10);
    s->setValue(12);
    s->setValue(10);
    s->setValue(-3);
    s->setWholeNumbers(true);
    s->setValue(2.6f);
    EXPECT_EQ(seen, (std::vector<float>{10, 0, 3}));
    // The value 3 in a range from 0 to 10 is 0.3.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.3f);
    s->SetValueWithoutNotify(5);
    EXPECT_EQ(seen.size(), 3u);
    // Raising the minimum above the current 5 has to pull the value up with it.
    s->setMinValue(6);
    EXPECT_EQ(s->value(), 6);
}

TEST_F(UiTest, ImageFillAndRichText) {
    auto* img = box("I", canvasGo_->transform(), {0, 0}, {10, 10})->GetComponent<Image>();
    // NaN needs its own rule, since comparisons with it are false and an ordinary clamp would let
    // it through; it reads as 0.
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}}) {
        img->setFillAmount(in);
        EXPECT_EQ(img->fillAmount(), out);
    }
    auto* t = CreateUIObject("T", canvasGo_->transform())->AddComponent<Text>();
    // Known tags are dropped from the plain text, but the "<" in "a<b" starts no tag and has to
    // stay. text() returns the markup unchanged.
    t->setText("Cost: <color=yellow>500</color> <b>gold</b> a<b");
    EXPECT_EQ(t->text(), "Cost: <color=yellow>500</color> <b>gold</b> a<b");
    EXPECT_EQ(t->plainText(), "Cost: 500 gold a<b");
    auto* group = canvasGo_->AddComponent<CanvasGroup>();
    // The group is on the canvas, above the text, so its alpha multiplies into the drawn colour: 1
    // times 0.5.
    group->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(t->drawnColor().a, 0.5f);
}

TEST_F(UiTest, LayoutGroupsPlaceChildrenInOrder) {
    GameObject* col = CreateUIObject("Col", canvasGo_->transform());
    GetRectTransform(col)->setSizeDelta({200, 300});
    auto* v = col->AddComponent<VerticalLayoutGroup>();
    // The third value is the top padding, the 20 in the sums below. Left and right are equal, so
    // centred rows stay at x = 0.
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    v->childAlignment = TextAnchor::UpperCenter;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject* r = CreateUIObject("Row" + std::to_string(i), col->transform());
        GetRectTransform(r)->setSizeDelta({100, 40});
        rows.push_back(GetRectTransform(r));
    }
    // An inactive row takes neither height nor spacing, so row 2 moves up to follow row 0.
    rows[1]->gameObject()->SetActive(false);
    v->CalculateLayout();
    // Column top is at y = 150 in the group's space; rows go down from padding.top.
    EXPECT_EQ(rows[0]->localPosition(), glm::vec3(0, 150 - 20 - 20, 0));
    // Counting down from the top edge: 150, less 20 of padding, 40 for row 0, 5 of spacing and
    // half of the row's own 40, gives 65.
    EXPECT_EQ(rows[2]->localPosition(), glm::vec3(0, 150 - 20 - 40 - 5 - 20, 0));

    GameObject* row = CreateUIObject("Row", canvasGo_->transform());
    GetRectTransform(row)->setSizeDelta({300, 50});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    // With both flags on, the cells lose their own width of 50 and share what is left after
    // spacing: (300 - 10) / 2 = 145.
    h->childControlWidth = h->childForceExpandWidth = true;
    h->spacing = 10;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 2; ++i) {
        GameObject* c = CreateUIObject("C" + std::to_string(i), row->transform());
        GetRectTransform(c)->setSizeDelta({50, 50});
        cells.push_back(GetRectTransform(c));
    }
    engine_.step();  // layout runs late in the frame
    EXPECT_EQ(cells[0]->rect().width, 145);
    // The second centre is the left edge at -150, plus the first cell, the gap and half a cell:
    // 77.5.
    EXPECT_EQ(cells[1]->localPosition().x, -150 + 145 + 10 + 72.5f);
}

TEST_F(UiTest, ScrollRectNormalisedPositions) {
    GameObject* view = box("View", canvasGo_->transform(), {0, 0}, {200, 100});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = CreateUIObject("Content", view->transform());
    auto* crt = GetRectTransform(content);
    // Anchored and pivoted at the top edge, the content shows its top when its y is 0, which
    // counts as normalised position 1.
    crt->setAnchors({0, 1}, {1, 1});
    crt->setPivot({0.5f, 1});
    crt->setSizeDelta({0, 500});
    crt->setAnchoredPosition({0, 0});
    scroll->content = crt;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4);
    // The content is 500 high in a view of 100, which leaves 400 to scroll. Position 0 is the
    // bottom, so y becomes 400, and 0.5 gives 200.
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(crt->anchoredPosition().y, 400.0f, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4);
    scroll->setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(crt->anchoredPosition().y, 200.0f, 1e-3);
}

TEST_F(UiTest, TapsThroughTheEventSystemClickWhatIsInFront) {
    AttachInput(engine_);
    auto driver = std::make_shared<ScriptInputDriver>();
    Input::setDriver(driver);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    int under = 0;
    button("Under", canvasGo_->transform(), {0, 0}, &under);
    GameObject* top = box("Cover", canvasGo_->transform(), {0, 0}, {60, 60});
    // The cover spans x from 370 to 430 and the button 350 to 450, so the tap at 440 misses the
    // cover and hits the button. The drag starts on the button but is released far outside it, and
    // must not add a click.
    driver->tap({400, 300}, 0.05).tap({440, 300}, 0.3).drag({440, 300}, {100, 100}, 0.6, 0.1);
    for (int i = 0; i < 60; ++i)
        engine_.step();
    EXPECT_EQ(under, 1) << "the cover swallows the first tap, the second one clicks";
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(3)) << "no such finger";
    // With the cover no longer catching the pointer, a tap on it reaches the button.
    top->GetComponent<Image>()->raycastTarget = false;
    // Script times are absolute on the unscaled clock, so a tap added later has to be offset from
    // the current time.
    driver->tap({400, 300}, engine_.timeState().unscaledTime + 0.05);
    for (int i = 0; i < 10; ++i)
        engine_.step();
    EXPECT_EQ(under, 2);
}

// Records how many children exist when Awake runs; -1 means that it has not run.
struct AwakeProbe : Component {
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = transform()->childCount(); }
};

TEST_F(UiTest, UiTemplatesGetARectTransformRootAndAwakeAfterTheTree) {
    // The probe is added before the child, so a count of 1 shows that Awake waits until the
    // builder has finished the whole tree.
    auto tmpl = RegisterUITemplate("Prefabs/Load/LoadingPanel", [](GameObject& root) {
        root.AddComponent<AwakeProbe>();
        CreateUIObject("Fill", root.transform())->AddComponent<Image>();
    });
    EXPECT_TRUE(IsUITemplate(Resources::LoadTemplate("Prefabs/Load/LoadingPanel")));
    GameObject* panel = InstantiateTemplate(tmpl, canvasGo_->transform());
    ASSERT_NE(panel, nullptr);
    // The instance is named after the last part of the template's path.
    EXPECT_EQ(panel->name(), "LoadingPanel(Clone)");
    auto* rt = GetRectTransform(panel);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->parent(), canvasGo_->transform());
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(panel->GetComponent<AwakeProbe>()->childrenAtAwake, 1);
    // Stretched over its parent, as the loading panel is.
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    EXPECT_EQ(rt->rect().width, 800);

    // Copies take over the inactive state of the template, which also holds back their Awake.
    tmpl->SetActive(false);
    GameObject* hidden = InstantiateUI(tmpl, canvasGo_->transform());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->GetComponent<AwakeProbe>()->childrenAtAwake, -1) << "no Awake while inactive";

    LogCapture capture;
    // An exception in a builder must not escape: the caller gets a null pointer and the log gets a
    // message.
    auto broken =
        RegisterUITemplate("KGUI/Broken", [](GameObject&) { throw std::runtime_error("bad"); });
    EXPECT_EQ(InstantiateUI(broken, canvasGo_->transform()), nullptr);
    EXPECT_TRUE(capture.contains("failed to build"));
    EXPECT_EQ(InstantiateTemplate(nullptr), nullptr);
    // Templates are registered for the whole process, so they are removed before other tests run.
    Resources::Unregister("Prefabs/Load/LoadingPanel");
    Resources::Unregister("KGUI/Broken");
}

// Every instantiate call builds a UI template with a rect root; placed instances stay where
// they were put once the canvas has laid its tree out.
TEST_F(UiTest, EveryInstantiateCallGivesAUiTemplateItsRectRoot) {
    // The builder uses the root's RectTransform without a check, so every call below must have
    // given the root one before the builder runs.
    auto card = RegisterUITemplate("KGUI/Card", [](GameObject& root) {
        GetRectTransform(&root)->setSizeDelta({50, 20});
        CreateUIObject("Icon", root.transform());
    });
    auto plain = Resources::RegisterTemplate("Prefabs/Plain", [](GameObject&) {});
    // A panel whose pivot is its lower-left corner: its anchors' centre is off its origin.
    GameObject* panel = box("Panel", canvasGo_->transform(), {0, 0}, {200, 100});
    GetRectTransform(panel)->setPivot({0, 0});
    const glm::vec3 at(120, 90, 0);
    struct Case {
        const char* what;
        GameObject* made;
        bool placed;  // made at `at`
    };
    // The instances are made while this array is being filled, all of them before the step, so
    // each check sees them after layout.
    const Case cases[] = {
        {"no parent", Object::Instantiate(card), false},
        {"under a parent", Object::Instantiate(card, panel->transform()), false},
        {"under a parent keeping the world place",
         Object::Instantiate(card, panel->transform(), true), false},
        {"placed under a parent",
         Object::Instantiate(card, at, glm::quat(1, 0, 0, 0), panel->transform()), true},
        {"placed without a parent", Object::Instantiate(card, at, glm::quat(1, 0, 0, 0)), true},
        {"the older helper", InstantiateTemplate(card, panel->transform()), false},
    };
    engine_.step();  // the canvas lays its tree out
    for (const auto& c : cases) {
        ASSERT_NE(c.made, nullptr) << c.what;
        auto* rt = GetRectTransform(c.made);
        ASSERT_NE(rt, nullptr) << c.what;
        EXPECT_EQ(rt->rect().width, 50) << c.what;
        EXPECT_NE(GetRectTransform(c.made->transform()->Find("Icon")), nullptr) << c.what;
        if (c.placed) {
            // The requested place is a world position, so it must hold with or without a parent
            // and survive the layout pass.
            EXPECT_EQ(rt->position(), at) << c.what;
        }
    }
    // Under the panel with nothing placed: at the centre of the panel's anchors.
    EXPECT_EQ(GetRectTransform(cases[1].made)->anchoredPosition(), glm::vec2(0, 0));
    // The panel's origin is its lower-left corner, so the centre of its 200 by 100 area is at
    // (100, 50) in local space, although the anchored position is 0.
    EXPECT_EQ(GetRectTransform(cases[1].made)->localPosition(), glm::vec3(100, 50, 0));

    EXPECT_FALSE(IsUITemplate(plain));
    // A plain template gets no rect root from the general call. Only InstantiateUI adds one, and
    // to the copy alone.
    EXPECT_EQ(GetRectTransform(Object::Instantiate(plain)), nullptr);
    EXPECT_NE(GetRectTransform(InstantiateUI(plain, canvasGo_->transform())), nullptr);
    EXPECT_FALSE(IsUITemplate(plain)) << "building one as UI must not change the template";
    Resources::Unregister("KGUI/Card");
    Resources::Unregister("Prefabs/Plain");
}

TEST_F(UiTest, DragInsideAScrollViewScrollsAndDoesNotClick) {
    AttachInput(engine_);
    auto driver = std::make_shared<ScriptInputDriver>();
    Input::setDriver(driver);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* view = box("View", canvasGo_->transform(), {0, 0}, {400, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->vertical = false;
    GameObject* content = CreateUIObject("Content", view->transform());
    // The content is 800 wider than the view, 400 on each side when centred, so a drag of 100
    // stays within the limits.
    GetRectTransform(content)->setSizeDelta({1200, 200});
    scroll->content = GetRectTransform(content);
    int clicks = 0;
    button("Tile", content->transform(), {0, 0}, &clicks);
    // The drag begins on the tile, so the button sees the press first, yet the scroll view has to
    // take over and cancel the click. The 10 pixels of upward movement must be ignored.
    driver->drag({400, 300}, {300, 310}, 0.05, 0.2);
    for (int i = 0; i < 30; ++i)
        engine_.step();
    EXPECT_EQ(clicks, 0);
    // The content follows the finger up to its last sampled position before the lift.
    EXPECT_NEAR(GetRectTransform(content)->anchoredPosition().x, -100.0f, 10.0f);
    EXPECT_LT(GetRectTransform(content)->anchoredPosition().x, -80.0f);
    EXPECT_EQ(GetRectTransform(content)->anchoredPosition().y, 0.0f) << "vertical scrolling is off";
    // The tile now spans roughly x from 250 to 350. At its old place it began at 350, so this tap
    // hits only if the hit area moved with the content.
    driver->tap({400 - 100, 300}, engine_.timeState().unscaledTime + 0.05);
    for (int i = 0; i < 10; ++i)
        engine_.step();
    EXPECT_EQ(clicks, 1) << "a tap on the moved tile clicks it";
}

TEST(CanvasScalerFactor, FollowsTheScreenAgainstTheReference) {
    using Mode = CanvasScaler::ScreenMatchMode;
    // Both screen ratios are taken against a reference of 1920 by 1080. For 2560 by 1080 they are
    // 4/3 and 1: match 0 takes the first, match 1 the second, and 0.5 their geometric mean, about
    // 1.155. For 1280 by 1080 they are 2/3 and 1, where Expand takes the smaller and Shrink the
    // larger.
    struct Case {
        const char* what;
        float width, height;
        Mode mode;
        float match;
        float factor;
    };
    const Case cases[] = {
        {"the reference itself", 1920, 1080, Mode::MatchWidthOrHeight, 0, 1},
        {"half the reference", 960, 540, Mode::MatchWidthOrHeight, 0, 0.5f},
        {"wider, following the width", 2560, 1080, Mode::MatchWidthOrHeight, 0, 4.0f / 3.0f},
        {"wider, following the height", 2560, 1080, Mode::MatchWidthOrHeight, 1, 1},
        {"wider, half way (geometric)", 2560, 1080, Mode::MatchWidthOrHeight, 0.5f,
         std::sqrt(4.0f / 3.0f)},
        {"match beyond 1 counts as 1", 2560, 1080, Mode::MatchWidthOrHeight, 3, 1},
        {"expand keeps all of the reference", 1280, 1080, Mode::Expand, 0, 2.0f / 3.0f},
        {"shrink fills the screen", 1280, 1080, Mode::Shrink, 0, 1},
        {"a phone in landscape", 2340, 1080, Mode::MatchWidthOrHeight, 0, 2340.0f / 1920.0f},
    };
    for (const auto& c : cases) {
        CanvasScaler scaler;
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.width, c.height), c.factor, 1e-5f) << c.what;
    }
    CanvasScaler constant;
    // In this mode the fixed factor is returned whatever the screen size.
    constant.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    constant.scaleFactor = 2;
    EXPECT_EQ(constant.ScaleFactorFor(800, 600), 2);
    CanvasScaler broken;
    // A reference of zero would mean dividing by zero, so the factor falls back to 1.
    broken.referenceResolution = {0, 0};
    EXPECT_EQ(broken.ScaleFactorFor(800, 600), 1) << "no reference: no scaling";
}

// Elements are laid out in reference units; their screen places and hits follow the factor,
// also when the screen changes size.
TEST_F(UiTest, AScaledCanvasLaysOutInReferenceUnits) {
    Screen::setSize(960, 540);
    auto* scaler = canvasGo_->AddComponent<CanvasScaler>();
    // Adding the scaler refits the canvas at once, without a step: 960 / 1920 = 0.5.
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.5f);
    auto* canvasRect = GetRectTransform(canvasGo_);
    // The rectangle is in reference units, screen pixels divided by the factor: 960 / 0.5 = 1920.
    EXPECT_EQ(canvasRect->rect().width, 1920);
    EXPECT_EQ(canvasRect->rect().height, 1080);

    GameObject* badge = box("Badge", canvasGo_->transform(), {0, 0}, {200, 100});
    auto* rt = GetRectTransform(badge);
    rt->setAnchors({0, 0}, {0, 0});
    rt->setAnchoredPosition({100, 50});  // its lower-left corner at the canvas's corner
    // World positions are in pixels, so the anchored (100, 50) is halved to (50, 25).
    EXPECT_EQ(rt->position(), glm::vec3(50, 25, 0));
    glm::vec3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_EQ(corners[2], glm::vec3(100, 50, 0));
    EXPECT_EQ(hitNames({99, 49}), (std::vector<std::string>{"Badge"}));
    // The badge covers 100 by 50 pixels. The point (120, 60) would fall inside its unscaled 200 by
    // 100, so a miss here shows that hits are scaled too.
    EXPECT_TRUE(hitNames({120, 60}).empty());

    Screen::setSize(1920, 1080);
    engine_.step();  // the canvas fits itself again late in the frame
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1.0f);
    // A resize changes the pixel position only; the anchored position stays in reference units.
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(100, 50));
    EXPECT_EQ(rt->position(), glm::vec3(100, 50, 0));

    scaler->setEnabled(false);  // back to one unit per pixel
    Screen::setSize(800, 600);
    engine_.step();
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1.0f);
    EXPECT_EQ(canvasRect->rect().width, 800);
}

}  // namespace
