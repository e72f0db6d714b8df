#pragma once
// The object template of the connection manager: one object holding a KCommManager. The
// start-up, connect and town scenes and the watchdog instantiate it when no manager exists
// (the manager keeps itself across scene loads).
#include <memory>

namespace engine {
class Template;
class GameObject;
}  // namespace engine

inline constexpr const char* kCommManagerTemplatePath = "Prefabs/Comm/KCommManager";

// The template on the current engine, registered on first use.
std::shared_ptr<engine::Template> CommManagerTemplate();

// Instantiates a manager from tmpl (the default template when null). Returns its object.
engine::GameObject* CreateCommManager(const std::shared_ptr<engine::Template>& tmpl = nullptr);
