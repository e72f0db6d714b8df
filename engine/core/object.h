#pragma once
// Object: the base of everything that lives in a scene (GameObject and Component).
//
// An Object knows whether it is still alive and hands out weak handles (see ref.h). The static
// helpers here are the usual engine vocabulary and work on the current Engine:
//   Object::Destroy(obj)           destroyed at the end of this frame; handles read empty at once
//   Object::Destroy(obj, 2.0f)     destroyed at the end of the frame in which 2 s of game time
//   passed Object::DontDestroyOnLoad(obj) the object's root survives scene switches
//   Object::Instantiate(template, ...)   see resources.h
//   Object::FindObjectOfType<T>()  first enabled T on an active object, in hierarchy order
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Template;
class Engine;

class Object {
  public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment Destroy is called on the object (or on an ancestor / its owner).
    bool isDestroyed() const { return !cell_->alive; }
    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<LifeCell>& lifeCell() const { return cell_; }

    // Destroys a GameObject (with its children and components) or a single Component.
    // Null and already destroyed objects are ignored. A Transform cannot be destroyed alone.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    template <class T>
    static void Destroy(const Ref<T>& obj, float delaySeconds = 0.0f) {
        Destroy(obj.get(), delaySeconds);
    }
    // Keeps the object's root (and so the object) alive across scene switches.
    static void DontDestroyOnLoad(Object* obj);

    // Builds a fresh object tree from a template (resources.h). Null template: nullptr.
    static GameObject* Instantiate(const std::shared_ptr<Template>& original);
    static GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(const std::shared_ptr<Template>& original,
                                   const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent = nullptr);

    template <class T>
    static T* FindObjectOfType();  // defined in game_object.h
    template <class T>
    static std::vector<T*> FindObjectsOfType();

  protected:
    Object();

  private:
    friend class Engine;
    void markDestroyed() { cell_->alive = false; }
    std::shared_ptr<LifeCell> cell_;
    std::uint64_t id_;
};

}  // namespace engine
