#pragma once
// Templates whose root is a screen element. A UI template carries a RectTransform as its root
// kind (Template::SetRootTransform), so every instantiate call builds it with one: the core's
// Object::Instantiate with its parent and position/rotation overloads, and the helpers here.
//
//   RegisterUITemplate("Prefabs/Load/LoadingPanel", [](GameObject& root) {
//       root.AddComponent<Image>();
//       CreateUIObject("Fill", root.transform())->AddComponent<Image>();
//   });
//   GameObject* panel = Object::Instantiate(Resources::LoadTemplate("Prefabs/Load/LoadingPanel"),
//                                           canvas->transform());
//
// As with any Instantiate, the root is named "<template name>(Clone)", the whole tree exists
// before any Awake runs, the template's active flag is honoured, and a factory that throws
// leaves nothing behind (logged). A new rect root starts at its anchors (anchored position 0).
// A null template gives nullptr.
#include <memory>
#include <string>

#include "engine/core/resources.h"

namespace engine {

class GameObject;
class Transform;

// Registers (or replaces) a template whose instances get a RectTransform root.
std::shared_ptr<Template> RegisterUITemplate(std::string path, Template::Factory factory,
                                             bool active = true);
// Gives an existing template a RectTransform root from now on.
void MarkUITemplate(const std::shared_ptr<Template>& tmpl);
bool IsUITemplate(const std::shared_ptr<Template>& tmpl);

// Builds the template under parent with a RectTransform root, whatever root kind the template
// names (local scale 1, anchored position 0).
GameObject* InstantiateUI(const std::shared_ptr<Template>& tmpl, Transform* parent = nullptr);
// The same as Object::Instantiate(tmpl, parent, worldPositionStays); kept for older callers.
GameObject* InstantiateTemplate(const std::shared_ptr<Template>& tmpl, Transform* parent = nullptr,
                                bool worldPositionStays = false);

}  // namespace engine
