// Resource registry, templates and Instantiate.
#include "engine/core/resources.h"

#include "engine/core/engine.h"
#include "engine/core/engine_world.h"
#include "engine/log.h"

namespace engine {

namespace {

std::string withoutTrailingSlash(std::string path) {
    // "Flags//" becomes "Flags", and "/" becomes empty.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// The longest registered prefix that path lies below, or nullptr.
EngineWorld::NamedPrefix* prefixOf(EngineWorld& world, std::string_view path) {
    if (world.namedPrefixes.empty())
        return nullptr;
    // Tries the slashes from right to left, so "a/b/c" checks "a/b" before "a" and the longest
    // prefix wins. The slash > 0 test ignores a leading slash and keeps slash - 1 from wrapping.
    for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        if (slash + 1 == path.size())
            continue;  // "Flags/" names nothing below the prefix
        auto it = world.namedPrefixes.find(std::string(path.substr(0, slash)));
        if (it != world.namedPrefixes.end())
            return &it->second;
    }
    return nullptr;
}

std::shared_ptr<NamedAsset> makeNamed(std::string path, std::string kind) {
    const auto slash = path.rfind('/');
    auto asset = std::make_shared<NamedAsset>();
    asset->kind = std::move(kind);
    // The name is the last path part: "Flags/Red" gives "Red". It is taken before path is moved
    // from.
    asset->name = slash == std::string::npos ? path : path.substr(slash + 1);
    asset->path = std::move(path);
    return asset;
}

}  // namespace

std::shared_ptr<Template> Resources::RegisterTemplate(std::string path, Template::Factory factory,
                                                      bool active) {
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name must be cut out first, since path is moved into the registry below.
    auto tmpl = std::make_shared<Template>(std::move(name), std::move(factory), active);
    RegisterTemplate(std::move(path), tmpl);
    return tmpl;
}

void Resources::RegisterTemplate(std::string path, std::shared_ptr<Template> tmpl) {
    // The value is stored without its static type, so this type index is what lookup later checks
    // against the asked type.
    registerEntry(std::move(path), std::type_index(typeid(Template)), std::move(tmpl));
}

std::shared_ptr<NamedAsset> Resources::RegisterNamedAsset(std::string path, std::string kind) {
    auto asset = makeNamed(path, std::move(kind));
    RegisterAsset<NamedAsset>(std::move(path), asset);
    return asset;
}

void Resources::RegisterNamedAssetPrefix(std::string prefix, std::string kind) {
    prefix = withoutTrailingSlash(std::move(prefix));
    if (prefix.empty()) {
        Log::warning("Resource prefix refused: it is empty");
        return;
    }
    auto& map = Engine::current().world_->namedPrefixes;
    // Registering a prefix again replaces its entry, including the assets already made under it;
    // those still held elsewhere live on through their shared pointers.
    map.insert_or_assign(std::move(prefix), EngineWorld::NamedPrefix{std::move(kind), {}});
}

bool Resources::Exists(std::string_view path) {
    EngineWorld& world = *Engine::current().world_;
    // A path below a prefix counts as existing even before its asset is made. The type plays no
    // part here.
    return world.resources.count(std::string(path)) > 0 || prefixOf(world, path) != nullptr;
}

void Resources::Unregister(std::string_view path) {
    EngineWorld& world = *Engine::current().world_;
    world.resources.erase(std::string(path));
    // The same text may name both an exact entry and a prefix, and both go. A path below a prefix
    // leaves that prefix in place.
    if (!world.namedPrefixes.empty())
        world.namedPrefixes.erase(withoutTrailingSlash(std::string(path)));
}

void Resources::registerEntry(std::string path, std::type_index type, std::shared_ptr<void> value) {
    auto& map = Engine::current().world_->resources;
    map.insert_or_assign(std::move(path), EngineWorld::Entry{type, std::move(value)});
}

// An exact entry is tried first and hides a prefix over the same path, even when its type is
// wrong. The type must match exactly, with no conversion to a base; a mismatch or a missing path
// logs a warning and gives null.
std::shared_ptr<void> Resources::lookup(std::string_view path, std::type_index type,
                                        const char* typeName) {
    EngineWorld& world = *Engine::current().world_;
    auto& map = world.resources;
    auto it = map.find(std::string(path));
    if (it == map.end()) {
        if (EngineWorld::NamedPrefix* prefix = prefixOf(world, path)) {
            if (type != std::type_index(typeid(NamedAsset))) {
                Log::warning("Resource " + std::string(path) + " is not of the asked type " +
                             typeName);
                return nullptr;
            }
            // Made on first request and kept, so later lookups of the path share one asset.
            auto& made = prefix->made[std::string(path)];
            if (!made)
                made = makeNamed(std::string(path), prefix->kind);
            return made;
        }
        Log::warning("Resource not found: " + std::string(path));
        return nullptr;
    }
    if (it->second.type != type) {
        Log::warning("Resource " + std::string(path) + " is not of the asked type " + typeName);
        return nullptr;
    }
    return it->second.value;
}

std::type_index Template::rootTransformType() const {
    return rootType_ ? std::type_index(*rootType_) : std::type_index(typeid(Transform));
}

std::unique_ptr<Transform> Template::makeRootTransform() const {
    // A missing factory, or one that returns null, falls back to a plain Transform.
    if (rootFactory_)
        if (auto made = rootFactory_())
            return made;
    return std::make_unique<Transform>();
}

// ---------------------------------------------------------------- Instantiate

GameObject* Object::Instantiate(const std::shared_ptr<Template>& original) {
    return Instantiate(original, nullptr, false);
}

GameObject* Object::Instantiate(const std::shared_ptr<Template>& original, Transform* parent,
                                bool worldPositionStays) {
    if (!original) {
        Log::warning("Instantiate called without a template");
        return nullptr;
    }
    Engine& e = Engine::current();
    // Opens a build that endBuild closes; the failure branch returns early and so has to close it
    // itself.
    e.beginBuild();
    // When the world position is to stay, the root is created without a parent and attached after
    // the factory has run, so SetParent can keep the placement the factory gave it.
    GameObject* root = e.createObject(original->name() + "(Clone)", original->makeRootTransform(),
                                      worldPositionStays ? nullptr : parent);
    // The factory runs outside code that may destroy the root. The handle then reads empty, and
    // the steps below are skipped instead of touching a dead object.
    Ref<GameObject> guard(root);
    try {
        if (original->factory())
            original->factory()(*root);
    } catch (const std::exception& ex) {
        Log::error("Template " + original->name() + " failed to build: " + ex.what());
        // Removes the half-built tree, so a failed build leaves the caller with null and a logged
        // error.
        e.destroyNow(*root);
        e.endBuild();
        return nullptr;
    }
    if (guard && worldPositionStays && parent)
        root->transform()->SetParent(parent, true);
    // The template's active flag is applied last, once the factory has filled the object.
    if (guard)
        e.setActive(*root, original->activeSelf());
    e.endBuild();
    // Read after endBuild, so a root destroyed by then is returned as null.
    return guard.get();
}

GameObject* Object::Instantiate(const std::shared_ptr<Template>& original,
                                const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    if (!original) {
        Log::warning("Instantiate called without a template");
        return nullptr;
    }
    Engine& e = Engine::current();
    // This outer build stays open while the inner Instantiate opens and closes its own, leaving
    // time to set position and rotation.
    e.beginBuild();  // Awake sees the placement
    GameObject* root = Instantiate(original, parent, false);
    // Null when the template failed to build; endBuild below must still run.
    if (root) {
        root->transform()->setPosition(position);
        root->transform()->setRotation(rotation);
    }
    e.endBuild();
    return root;
}

}  // namespace engine
