#pragma once
// LoadingManager: the forward scene switch behind a loading panel.
//
//   LoadingManager::LoadScene(GameObject::Find("Canvas"), "Battle");
//
// Puts a LoadingPanel (template "Prefabs/Load/LoadingPanel", registered on first use when the
// game has not registered its own) under parent, switches it on and starts its
// AsynchronousLoad. Returns the panel, or nullptr when no panel could be made.
#include <string>

namespace engine {
class GameObject;
}
class LoadingPanel;

class LoadingManager {
  public:
    static LoadingPanel* LoadScene(engine::GameObject* parent, const std::string& scene);
};
