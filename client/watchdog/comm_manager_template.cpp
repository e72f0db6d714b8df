/*
 * Supplies the object that carries a KCommManager, from a template resource where one exists and
 * otherwise from one built in code.
 */
#include "client/watchdog/comm_manager_template.h"

#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

std::shared_ptr<engine::Template> CommManagerTemplate() {
    if (engine::Resources::Exists(kCommManagerTemplatePath))
        if (auto found = engine::Resources::LoadTemplate(kCommManagerTemplatePath))
            return found;
    // Registered under the same path that is checked above, so a later call can find it there.
    return engine::Resources::RegisterTemplate(
        kCommManagerTemplatePath,
        [](engine::GameObject& root) { root.AddComponent<KCommManager>(); });
}

engine::GameObject* CreateCommManager(const std::shared_ptr<engine::Template>& tmpl) {
    auto use = tmpl ? tmpl : CommManagerTemplate();
    return engine::Object::Instantiate(use);
}
