/*
 * Builds screen elements from templates by controlling which transform type their root gets.
 * Registration marks a template as having a RectTransform root, and InstantiateUI looks for that
 * mark to decide whether the template can be used directly or needs a converted copy.
 */
#include "engine/ui/ui_template.h"

#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void MarkUITemplate(const std::shared_ptr<Template>& tmpl) {
    if (tmpl)
        tmpl->SetRootTransform<RectTransform>();
}

bool IsUITemplate(const std::shared_ptr<Template>& tmpl) {
    // The match is exact: a root type derived from RectTransform does not count.
    return tmpl && tmpl->rootTransformType() == std::type_index(typeid(RectTransform));
}

std::shared_ptr<Template> RegisterUITemplate(std::string path, Template::Factory factory,
                                             bool active) {
    auto tmpl = Resources::RegisterTemplate(std::move(path), std::move(factory), active);
    MarkUITemplate(tmpl);
    return tmpl;
}

GameObject* InstantiateUI(const std::shared_ptr<Template>& tmpl, Transform* parent) {
    if (!tmpl) {
        Log::warning("InstantiateUI called without a template");
        return nullptr;
    }
    if (IsUITemplate(tmpl))
        return Object::Instantiate(tmpl, parent, false);
    // A plain template asked for as a screen element: the same build with a rect root.
    auto asUI = std::make_shared<Template>(*tmpl);
    // Only the copy is changed, so the shared template keeps its own root type for other callers.
    asUI->SetRootTransform<RectTransform>();
    return Object::Instantiate(asUI, parent, false);
}

GameObject* InstantiateTemplate(const std::shared_ptr<Template>& tmpl, Transform* parent,
                                bool worldPositionStays) {
    // No conversion here: the template's own root type stands.
    return Object::Instantiate(tmpl, parent, worldPositionStays);
}

}  // namespace engine
