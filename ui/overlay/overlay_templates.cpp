/*
 * Builds the objects of the building badge and the harvest label in code. RegisterOverlayTemplates
 * ties each builder to its path; a builder receives the root object, adds the component there,
 * creates the children and stores them in the component's public fields. CreateInGameCanvas
 * separately makes the manager that holds such overlays while they are shown.
 */
#include "ui/overlay/overlay_templates.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_template.h"
#include "ui/overlay/ui_collect.h"
#include "ui/overlay/ui_in_game.h"
#include "ui/overlay/ui_info.h"

namespace {

using engine::CreateUIObject;
using engine::GameObject;

engine::CanvasGroup* group(GameObject& root, const char* name) {
    return CreateUIObject(name, root.transform())->AddComponent<engine::CanvasGroup>();
}

// The new object hangs under the object that carries parent, so the component passed in decides
// the nesting: Fill is given the slider and lands under Progress.
template <class T>
T* child(engine::Component* parent, const char* name) {
    return CreateUIObject(name, parent->transform())->AddComponent<T>();
}

void badge(GameObject& root) {
    root.AddComponent<engine::CanvasGroup>();
    auto* info = root.AddComponent<UIInfo>();
    info->groupRoot = root.GetComponent<engine::CanvasGroup>();
    info->groupInfo = group(root, "Info");
    info->Name = child<engine::Text>(info->groupInfo.get(), "Name");
    info->Level = child<engine::Text>(info->groupInfo.get(), "Level");
    info->groupProgress = group(root, "Progress");
    info->TimeLeft = child<engine::Text>(info->groupProgress.get(), "TimeLeft");
    info->Progress = child<engine::Slider>(info->groupProgress.get(), "Progress");
    info->fill = child<engine::Image>(info->Progress.get(), "Fill");
    // The slider needs the rectangle of its own Fill child, so this has to follow the line that
    // makes the child.
    info->Progress->fillRect = engine::GetRectTransform(info->fill.get());
    info->Icon = child<engine::Image>(info->groupProgress.get(), "Icon");
    info->TrainingImage = child<engine::Image>(info->groupProgress.get(), "TrainingImage");
    info->groupCollect = group(root, "Collect");
    info->CollectDialog = child<engine::Image>(info->groupCollect.get(), "CollectDialog");
    // The button goes on the dialog image's own object, not on a child, so the icon made next lies
    // under the button as well.
    info->btn_collect = info->CollectDialog->gameObject()->AddComponent<engine::Button>();
    info->CollectIcon = child<engine::Image>(info->CollectDialog.get(), "CollectIcon");
    info->btn_full = child<engine::Button>(info->groupCollect.get(), "Full");
    info->txt_full = child<engine::Text>(info->btn_full.get(), "Text");
}

void harvestLabel(GameObject& root) {
    auto* canvasGroup = root.AddComponent<engine::CanvasGroup>();
    auto* label = root.AddComponent<UICollect>();
    label->groupRoot = canvasGroup;
    label->Name = child<engine::Text>(label, "Name");
}

}  // namespace

std::shared_ptr<engine::Template> overlay_templates::Find(const char* path) {
    return engine::Resources::Exists(path) ? engine::Resources::LoadTemplate(path) : nullptr;
}

void RegisterOverlayTemplates() {
    engine::RegisterUITemplate(overlay_templates::kUIInfo, badge);
    engine::RegisterUITemplate(overlay_templates::kUICollect, harvestLabel);
}

UIInGame* CreateInGameCanvas(engine::Transform* parent) {
    GameObject* go = CreateUIObject("InGameUI", parent);
    GameObject* root = CreateUIObject("InGameUIRoot", go->transform());
    auto* manager = go->AddComponent<UIInGame>();
    // UIInGame::Awake does not read the root, so it can be set after the component is added. The
    // root is a child of the manager's object, which therefore is not among the siblings that the
    // manager reorders.
    manager->InGameUIRoot = root->transform();
    return manager;
}
