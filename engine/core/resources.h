#pragma once
// Templates and resources, registered by path on the current engine.
//
// A template is a factory: Instantiate creates a root object named "<name>(Clone)", calls the
// factory to add components and named children (GameObject::Create(name, root.transform())),
// then sets the root active as the template's active flag says and runs Awake/OnEnable of the
// whole tree. A live object is never deep-cloned. The root's transform is a plain Transform
// unless the template names another kind (SetRootTransform<RectTransform>() for a screen
// element, see ui/ui_template.h); every Instantiate overload builds that kind.
//
//   Resources::RegisterTemplate("Prefabs/Load/LoadingPanel", [](GameObject& root) {
//       root.AddComponent<LoadingPanel>();
//       GameObject::Create("Fill", root.transform());
//   });
//   auto t = Resources::LoadTemplate("Prefabs/Load/LoadingPanel");   // nullptr + log if missing
//   GameObject* panel = Object::Instantiate(t, canvas->transform());
//
// Assets (sprites, materials, clips...) are any shared type registered under a path:
//   Resources::RegisterAsset<Sprite>("Icons/UI/Gold", sprite);  Resources::Load<Sprite>(path)
// NamedAsset is a ready-made handle for assets that need nothing but a kind and a name.
//
// Paths built from server ids ("KGUI/UPGRADE/" + icon id, "Flags/" + country code) are served
// by a prefix: RegisterNamedAssetPrefix("Flags", "sprite") answers Load<Sprite>("Flags/de")
// with a named asset whose path is "Flags/de" and name "de" (the same handle each time that
// path is asked for). An exact registration wins over a prefix, a longer prefix over a
// shorter one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine {

class GameObject;
class Transform;

class Template {
  public:
    using Factory = std::function<void(GameObject& root)>;
    using RootFactory = std::function<std::unique_ptr<Transform>()>;
    Template(std::string name, Factory factory, bool active = true)
        : name_(std::move(name)), factory_(std::move(factory)), active_(active) {}
    const std::string& name() const { return name_; }
    bool activeSelf() const { return active_; }
    // Whether instances start active (what the template's own root active flag would be).
    void SetActive(bool value) { active_ = value; }
    const Factory& factory() const { return factory_; }

    // The kind of transform the instances' root gets (a Transform subclass).
    template <class TTransform>
    void SetRootTransform() {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        rootFactory_ = []() -> std::unique_ptr<Transform> {
            return std::make_unique<TTransform>();
        };
        rootType_ = &typeid(TTransform);
    }
    // typeid(Transform) unless SetRootTransform named another kind (defined in resources.cpp).
    std::type_index rootTransformType() const;
    // A fresh transform of that kind (defined in resources.cpp).
    std::unique_ptr<Transform> makeRootTransform() const;

  private:
    std::string name_;
    Factory factory_;
    bool active_;
    RootFactory rootFactory_;
    const std::type_info* rootType_ = nullptr;  // nullptr: a plain Transform
};

struct NamedAsset {
    std::string kind;  // "sprite", "material", "clip", ...
    std::string name;
    std::string path;
};

class Resources {
  public:
    // Registers (or replaces) a template; its name is the last segment of the path.
    static std::shared_ptr<Template> RegisterTemplate(std::string path, Template::Factory factory,
                                                      bool active = true);
    static void RegisterTemplate(std::string path, std::shared_ptr<Template> tmpl);
    template <class T>
    static void RegisterAsset(std::string path, std::shared_ptr<T> asset) {
        registerEntry(std::move(path), std::type_index(typeid(T)), std::move(asset));
    }
    static std::shared_ptr<NamedAsset> RegisterNamedAsset(std::string path, std::string kind);
    // Every path below prefix (with or without its trailing "/") names an asset of the kind.
    // An empty prefix is refused (logged).
    static void RegisterNamedAssetPrefix(std::string prefix, std::string kind);

    // The resource of type T at path; nullptr and a warning when missing or of another type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(
            lookup(path, std::type_index(typeid(T)), typeid(T).name()));
    }
    static std::shared_ptr<Template> LoadTemplate(std::string_view path) {
        return Load<Template>(path);
    }
    // True for a registered path or one below a registered prefix.
    static bool Exists(std::string_view path);
    // Forgets the resource, and the prefix, registered at exactly this path.
    static void Unregister(std::string_view path);

  private:
    static void registerEntry(std::string path, std::type_index type, std::shared_ptr<void> value);
    static std::shared_ptr<void> lookup(std::string_view path, std::type_index type,
                                        const char* typeName);
};

}  // namespace engine
