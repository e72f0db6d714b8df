#pragma once
// GameObject: a named scene object with a Transform and components.
//
//   GameObject* go = GameObject::Create("Panel", parentTransform);   // active, in the scene
//   auto* b = go->AddComponent<MyBehaviour>();                        // Awake/OnEnable at once
//   go->SetActive(false);                                             // OnDisable down the tree
//   GameObject::Find("PanelOverlay/LabelExp/Fill");                   // active objects only
//   Object::Destroy(go);                                              // handles empty at once
//
// Objects are owned by the engine's scene (or by the kept list after DontDestroyOnLoad); the
// pointers handed out are non-owning and valid until the object is destroyed: keep a Ref<T>
// across frames. Lookups by name, path or tag find active objects only, in hierarchy order
// (roots in creation order, then depth first).
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

namespace detail {
// Bit set of the per-frame callbacks T overrides. A callback counts as overridden unless T
// plainly inherits Component's own (callbacks declared non-public count as overridden).
template <class T>
constexpr std::uint32_t callbackMask() {
    std::uint32_t mask = 0;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
                  })
        mask |= callbacks::kUpdate;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                  })
        mask |= callbacks::kFixedUpdate;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
                  })
        mask |= callbacks::kLateUpdate;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
                  })
        mask |= callbacks::kOnGUI;
    return mask;
}
}  // namespace detail

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class GameObject : public Object {
  public:
    // A new empty active object in the current engine's scene, under parent if one is given
    // (local values zero/identity/one relative to it).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Same with a Transform subclass (for example a rect transform) as its transform.
    template <class TTransform>
    requires std::is_base_of_v<Transform, TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
        return createWithTransform(std::move(name), std::make_unique<TTransform>(), parent);
    }

    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    // "Untagged" by default.
    const std::string& tag() const { return tag_; }
    void setTag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag_ == value; }
    int layer() const { return layer_; }
    void setLayer(int value) { layer_ = value; }

    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && !isDestroyed(); }

    Transform* transform() const { return transform_; }

    // Attaches a new T. On an active object Awake and OnEnable run before this returns (unless
    // the object is being built by a template or scene, then after the build).
    template <class T, class... Args>
    requires std::is_base_of_v<Component, T> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component), detail::callbackMask<T>());
        return raw;
    }

    // First component of type T (enabled or not), skipping destroyed ones.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& known : lookups_)
            if (known.type == type)
                return static_cast<T*>(known.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
        lookups_[nextLookup_] = {type, found};
        nextLookup_ = (nextLookup_ + 1) % kLookups;
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    // This object first, then descendants depth first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* found = t->gameObject()->GetComponent<T>())
                return found;
        return nullptr;
    }
    std::vector<Component*> components() const;

    // Calls every handler registered under `method` by this object's components (enabled or
    // not). Returns how many ran. An inactive object receives nothing. With RequireReceiver (the
    // default) a message that reaches no handler is logged as a warning.
    int SendMessage(std::string_view method, const std::any& argument = {},
                    SendMessageOptions options = SendMessageOptions::RequireReceiver);
    int SendMessage(std::string_view method, SendMessageOptions options) {
        return SendMessage(method, std::any{}, options);
    }

    // First active object with the name; with "/" in it a path of names, each the parent of
    // the next ("A/B" finds an active B whose parent is A; a leading "/" anchors at a root).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class Engine;
    friend class Object;
    friend class Component;
    explicit GameObject(std::string name);
    static GameObject* createWithTransform(std::string name, std::unique_ptr<Transform> transform,
                                           Transform* parent);
    void attach(std::unique_ptr<Component> component, std::uint32_t mask);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->collectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool kept_ = false;  // root survives scene switches
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;

    // The last few GetComponent answers by type (the found T, or null), forgotten whenever a
    // component is added, destroyed or removed.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    static constexpr std::uint8_t kLookups = 4;
    void forgetLookups() const {
        lookups_.fill({});
        nextLookup_ = 0;
    }
    mutable std::array<Lookup, kLookups> lookups_{};
    mutable std::uint8_t nextLookup_ = 0;
};

// ---- template members declared earlier ----

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

namespace detail {
// Every live root in hierarchy order (defined in engine.cpp).
std::vector<GameObject*> sceneRoots();
}  // namespace detail

template <class T>
std::vector<T*> Object::FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* root : detail::sceneRoots())
        for (T* t : root->GetComponentsInChildren<T>(false))
            if (t->isActiveAndEnabled())
                out.push_back(t);
    return out;
}
template <class T>
T* Object::FindObjectOfType() {
    for (GameObject* root : detail::sceneRoots())
        for (T* t : root->GetComponentsInChildren<T>(false))
            if (t->isActiveAndEnabled())
                return t;
    return nullptr;
}

}  // namespace engine
