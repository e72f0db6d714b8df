#pragma once
// Scenes: builder functions registered by name on the current engine.
//
//   SceneManager::Register("Town", [] { GameObject::Create("Canvas")->AddComponent<...>(); });
//   SceneManager::LoadScene("Town");             // switches at the end of this frame
//   auto op = SceneManager::LoadSceneAsync("Battle");
//   op->allowSceneActivation = false;             // progress() holds at exactly 0.9
//   ... op->allowSceneActivation = true;          // switches at the end of that frame
//
// A switch destroys every object that is not kept (DontDestroyOnLoad), running OnDisable and
// OnDestroy, then runs the builder; Awake/OnEnable of what it built run after the builder
// returns. An unknown name throws SceneError at once (and logs it). Several requests in one
// frame are carried out in order; a held-back load keeps later ones waiting behind it.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AsyncOperation {
  public:
    // 0.9 while the scene waits for its switch (the load itself is immediate), 1 once done.
    float progress() const { return done_ ? 1.0f : 0.9f; }
    bool isDone() const { return done_; }
    // True by default; while false the switch is held back.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

  private:
    friend class Engine;
    friend class SceneManager;
    std::string name_;
    bool done_ = false;
};

struct Scene {
    std::string name;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;
    // Registers (or replaces) a scene builder on the current engine.
    static void Register(std::string name, Builder builder);
    static bool Exists(std::string_view name);
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene GetActiveScene();
    // "" until the first switch.
    static const std::string& activeSceneName();
};

}  // namespace engine
