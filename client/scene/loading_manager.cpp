/*
 * Creates a loading panel from its template under the given parent and starts the routine that
 * switches scenes; a missing instance or component is logged and gives nullptr.
 */
#include "client/scene/loading_manager.h"

#include "client/scene/loading_panel.h"
#include "client/scene/loading_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/ui/ui_template.h"

LoadingPanel* LoadingManager::LoadScene(engine::GameObject* parent, const std::string& scene) {
    // Only a missing path triggers the registration, so a panel template the game registered
    // earlier stays in use.
    if (!engine::Resources::Exists(LoadingPanel::kTemplatePath))
        RegisterLoadingTemplates();
    auto tmpl = engine::Resources::LoadTemplate(LoadingPanel::kTemplatePath);
    engine::GameObject* go =
        engine::InstantiateTemplate(tmpl, parent ? parent->transform() : nullptr);
    if (!go) {
        engine::Log::error("LoadingManager: no loading panel for scene " + scene);
        return nullptr;
    }
    // An instance can come out switched off, so the panel is turned on before its routine starts.
    go->SetActive(true);
    auto* panel = go->GetComponent<LoadingPanel>();
    if (!panel) {
        engine::Log::error("LoadingManager: the loading panel template has no LoadingPanel");
        return nullptr;
    }
    panel->StartCoroutine(panel->AsynchronousLoad(scene));
    return panel;
}
