/*
 * Describes the two loading templates in code. Each registration passes a function that receives a
 * root object, adds the children and components to it, and stores pointers to them in the
 * controlling component, which therefore need not search for them by name.
 */
#include "client/scene/loading_templates.h"

#include "client/scene/loading_logic.h"
#include "client/scene/loading_panel.h"
#include "client/scene/loading_screen_parts.h"
#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"

using engine::CreateUIObject;
using engine::GameObject;
using engine::Image;

namespace {

// Anchors on two opposite corners of the parent with zero offsets make the image cover the parent
// and follow its size.
Image* stretchedImage(const char* name, engine::Transform* parent) {
    GameObject* go = CreateUIObject(name, parent);
    auto* rect = engine::GetRectTransform(go);
    rect->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->setOffsetMin({0.0f, 0.0f});
    rect->setOffsetMax({0.0f, 0.0f});
    return go->AddComponent<Image>();
}

}  // namespace

void RegisterLoadingTemplates() {
    engine::RegisterUITemplate(LoadingPanel::kTemplatePath, [](GameObject& root) {
        root.AddComponent<Image>();
        Image* fill = stretchedImage("Fill", root.transform());
        // The Filled type goes with the fill amount that LoadingPanel sets to 0 in its Awake.
        fill->type = Image::Type::Filled;
        auto* text = CreateUIObject("Text", root.transform())->AddComponent<engine::Text>();
        auto* panel = root.AddComponent<LoadingPanel>();
        panel->img_loadingFill = fill;
        panel->text = text;
    });

    engine::RegisterUITemplate(kLoadingOverlayTemplatePath, [](GameObject& root) {
        auto* animator = root.AddComponent<engine::Animator>();
        Image* background = stretchedImage("Background", root.transform());
        Image* fill = stretchedImage("Fill", root.transform());
        fill->type = Image::Type::Filled;
        // One object holds both cloud images, so LoadingLogic can show or hide the pair with a
        // single SetActive.
        GameObject* clouds = CreateUIObject("ClosingClouds", root.transform());
        auto* pair = clouds->AddComponent<LoadingClosingClouds>();
        pair->left = stretchedImage("Left", clouds->transform());
        pair->right = stretchedImage("Right", clouds->transform());
        GameObject* indicator = CreateUIObject("Indicator", root.transform());
        indicator->AddComponent<Image>();
        // Starts hidden; moveCloudsIn shows it once the clouds have closed, and moveCloudsOut
        // hides it at the end.
        indicator->SetActive(false);
        auto* logic = root.AddComponent<LoadingLogic>();
        // With the animator stored here, initLoading does not have to look for one among the
        // children.
        logic->animator = animator;
        logic->img_background = background;
        logic->img_loadingFill = fill;
        logic->go_closingClouds = clouds;
        logic->go_indicator = indicator;
    });
}
