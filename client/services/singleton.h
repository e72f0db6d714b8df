#pragma once
// Singleton<T>: a generic base for a component type of which one instance should exist.
// Singleton<T>::Instance() finds an existing T in the scene or creates an object named
// "<T> (Singleton)" with a new T, kept across scene loads. Once the application is quitting it
// answers nullptr with a warning, so nothing is made during shut-down.
#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/log.h"

template <class T>
class Singleton : public engine::Component {
  public:
    static T* Instance() {
        if (quitting_) {
            engine::Log::warning("[Singleton] Instance '" + TypeName() +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        if (T* alive = instance_.get())
            return alive;
        if (T* found = engine::Object::FindObjectOfType<T>()) {
            instance_ = found;
            return found;
        }
        engine::GameObject* go = engine::GameObject::Create(TypeName() + " (Singleton)");
        T* made = go->AddComponent<T>();
        engine::Object::DontDestroyOnLoad(go);
        instance_ = made;
        return made;
    }

    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

    // Lets a new run (a test's next engine) make instances again.
    static void ResetForNewRun() { quitting_ = false; }

    void OnApplicationQuit() override { quitting_ = true; }

  protected:
    Singleton() = default;

  private:
    static inline std::mutex mutex_;
    static inline engine::Ref<T> instance_;
    static inline std::atomic<bool> quitting_{false};
};
