/*
 * Builds UI objects in code, each maker creating a named object under a parent and adding the
 * components it needs. MakeShell hands back its root switched off, so the caller can fill the
 * panel and add the dialog component before activating it. RegisteredTemplate ties a template to a
 * path, so later calls with that path can share it.
 */
#include "ui/dialog/dialog_shell.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"

namespace dialogshell {

Shell MakeShell(const std::string& name, engine::Transform* parent) {
    Shell shell;
    shell.root = engine::CreateUIObject(name, parent);
    shell.root->SetActive(false);  // the tree is complete before the dialog wakes
    shell.root->AddComponent<engine::Image>();
    shell.panel = engine::CreateUIObject("Dialog", shell.root->transform());
    shell.panelImage = shell.panel->AddComponent<engine::Image>();
    // UIDialogBase sets this group's alpha to 0 when it opens the dialog; on a panel without a
    // group it skips that step.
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

engine::Text* MakePlainText(const std::string& name, engine::Transform* parent) {
    engine::Text* text = MakeText(name, parent);
    text->supportRichText = false;
    return text;
}

engine::Image* MakeImage(const std::string& name, engine::Transform* parent) {
    return engine::CreateUIObject(name, parent)->AddComponent<engine::Image>();
}

std::shared_ptr<engine::Template> RegisteredTemplate(const char* path,
                                                     engine::Template::Factory make) {
    // Looking first keeps a template already at the path from being replaced. If the path exists
    // but gives no template, control falls through and make is registered there.
    if (engine::Resources::Exists(path))
        if (auto found = engine::Resources::LoadTemplate(path))
            return found;
    return engine::RegisterUITemplate(path, std::move(make));
}

}  // namespace dialogshell
