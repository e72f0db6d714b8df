#pragma once
// Templates whose root is a screen element. The core's Instantiate gives a template's root a
// plain Transform; a UI template needs a RectTransform there, so it is registered here and
// instantiated with InstantiateUI (or InstantiateTemplate, which picks the right one).
//
//   RegisterUITemplate("Prefabs/Load/LoadingPanel", [](GameObject& root) {
//       root.AddComponent<Image>();
//       CreateUIObject("Fill", root.transform())->AddComponent<Image>();
//   });
//   GameObject* panel = InstantiateTemplate(Resources::LoadTemplate("Prefabs/Load/LoadingPanel"),
//                                           canvas->transform());
//
// As with Instantiate, the root is named "<template name>(Clone)", the whole tree exists
// before any Awake runs, the template's active flag is honoured, and a factory that throws
// leaves nothing behind (logged). A null template gives nullptr.
#include <memory>
#include <string>

#include "engine/core/resources.h"

namespace engine {

class GameObject;
class Transform;

// Registers (or replaces) a template and marks it as having a screen-element root.
std::shared_ptr<Template> RegisterUITemplate(std::string path, Template::Factory factory,
                                             bool active = true);
void MarkUITemplate(const std::shared_ptr<Template>& tmpl);
bool IsUITemplate(const std::shared_ptr<Template>& tmpl);

// Builds the template under parent with a RectTransform root (local position zero, scale 1).
GameObject* InstantiateUI(const std::shared_ptr<Template>& tmpl, Transform* parent = nullptr);
// InstantiateUI for UI templates, Object::Instantiate for the others.
GameObject* InstantiateTemplate(const std::shared_ptr<Template>& tmpl, Transform* parent = nullptr,
                                bool worldPositionStays = false);

}  // namespace engine
