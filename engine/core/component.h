#pragma once
// Component: the base of every piece of behaviour attached to a GameObject.
//
// Derive from Component, override the callbacks you need, and attach with
// gameObject->AddComponent<T>(). Do set-up in Awake, not the constructor (the object is not
// known yet in the constructor). Callbacks, in the order the engine runs them:
//   Awake()            once, when the object is first active in the hierarchy (inside
//                      AddComponent / Instantiate / scene building, after the whole tree exists)
//   OnEnable()         each time the component becomes enabled on an active object (after Awake)
//   Start()            once, before the component's first FixedUpdate or Update
//   FixedUpdate()      every fixed step (Time::deltaTime() reads fixedDeltaTime there)
//   Update()           every frame
//   LateUpdate()       every frame, after all Update calls and per-frame routine waits
//   OnGUI()            every frame after LateUpdate; the immediate-mode label hook (gui.h)
//   OnDisable()        when disabled, deactivated, or before OnDestroy
//   OnDestroy()        once, at the end of the frame the component or its object was destroyed
//                      (only if Awake ran); children's components before their parent's
//   OnApplicationFocus(bool) / OnApplicationPause(bool) / OnApplicationQuit()
//   OnTriggerEnter(Collider*) / OnTriggerExit(Collider*): raised by the physics system
// Inactive objects and disabled components get no calls (Awake aside). The callbacks are public
// so the engine can see which ones a type overrides; game code does not call them.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;

namespace callbacks {
// Which per-frame callbacks a component type overrides (worked out by AddComponent<T>).
enum : std::uint32_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAll = 15 };
}  // namespace callbacks

class Component : public Object {
  public:
    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Enabled flag. Disabling runs OnDisable (when it was enabled on an active object) and stops
    // the per-frame calls; the component's routines keep running.
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled, not destroyed, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    // Starts a routine owned by this component; it runs at once up to its first wait. On a
    // destroyed component or an inactive object nothing runs, a warning is logged and the
    // handle is empty.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Registers a method under a name for GameObject::SendMessage.
    void RegisterMessage(std::string name, std::function<void(const std::any&)> handler);
    void RegisterMessage(std::string name, std::function<void()> handler);

    // Shortcuts to the object's component lookups (defined in game_object.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  protected:
    Component() = default;

  private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    std::uint32_t callbackMask_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyHandled_ = false;
    bool frameReady_ = false;  // started, enabled, alive and active: gets per-frame calls
    std::vector<std::pair<std::string, std::function<void(const std::any&)>>> messages_;
    std::vector<std::weak_ptr<detail::RoutineState>> routines_;
};

}  // namespace engine
