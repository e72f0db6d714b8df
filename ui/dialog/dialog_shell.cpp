#include "ui/dialog/dialog_shell.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace dialogshell {

Shell MakeShell(const std::string& name, engine::Transform* parent) {
    Shell shell;
    shell.root = engine::CreateUIObject(name, parent);
    shell.root->SetActive(false);  // the tree is complete before the dialog wakes
    shell.root->AddComponent<engine::Image>();
    shell.panel = engine::CreateUIObject("Dialog", shell.root->transform());
    shell.panelImage = shell.panel->AddComponent<engine::Image>();
    shell.panel->AddComponent<engine::CanvasGroup>();
    return shell;
}

engine::Button* MakeButton(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUIObject(name, parent);
    go->AddComponent<engine::Image>();
    return go->AddComponent<engine::Button>();
}

engine::Text* MakeText(const std::string& name, engine::Transform* parent) {
    return engine::CreateUIObject(name, parent)->AddComponent<engine::Text>();
}

engine::Image* MakeImage(const std::string& name, engine::Transform* parent) {
    return engine::CreateUIObject(name, parent)->AddComponent<engine::Image>();
}

}  // namespace dialogshell
