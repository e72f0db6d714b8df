// Scene-wide lookups: by name, by "/"-path and by tag. Active objects only, hierarchy order.
#include <functional>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

namespace {
// Depth-first walk of active objects; stops when visit returns true.
bool walkActive(GameObject* go, const std::function<bool(GameObject*)>& visit) {
    // An inactive object ends the walk for its whole branch, so its children are not looked at.
    if (!go->activeInHierarchy())
        return false;
    if (visit(go))
        return true;
    // A true result is passed up through each level, which skips the remaining siblings and roots
    // as well.
    for (Transform* child : go->transform()->children())
        if (walkActive(child->gameObject(), visit))
            return true;
    return false;
}

void walkAllActive(const std::function<bool(GameObject*)>& visit) {
    for (GameObject* root : detail::sceneRoots())
        if (walkActive(root, visit))
            return;
}

// The parts are views into the caller's text and must not outlive it. There is at least one part,
// so back() is valid; "A/" gives "A" and an empty part.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty())
        return nullptr;
    GameObject* found = nullptr;
    if (nameOrPath.find('/') == std::string_view::npos) {
        walkAllActive([&](GameObject* go) {
            if (go->name() != nameOrPath)
                return false;
            found = go;
            return true;
        });
        return found;
    }
    // A leading '/' ties the first part to a scene root; without it the path may start at any
    // depth.
    const bool anchored = nameOrPath.front() == '/';
    if (anchored)
        nameOrPath.remove_prefix(1);
    const auto parts = splitPath(nameOrPath);
    // Matches from the end: for "A/B/C" the object must be named C, its parent B and its
    // grandparent A.
    walkAllActive([&](GameObject* go) {
        if (go->name() != parts.back())
            return false;
        const Transform* t = go->transform();
        // With three parts i takes 1, then 0; with one part the body does not run.
        for (std::size_t i = parts.size() - 1; i-- > 0;) {
            t = t->parent();
            if (!t || t->name() != parts[i])
                return false;
        }
        // t now stands at the object matched to the first part, so having a parent means it is no
        // root.
        if (anchored && t->parent())
            return false;
        found = go;
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    walkAllActive([&](GameObject* go) {
        if (go->tag() != tag)
            return false;
        found = go;
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    walkAllActive([&](GameObject* go) {
        if (go->tag() == tag)
            out.push_back(go);
        // Returning false keeps the walk going, so later matches are collected too.
        return false;
    });
    return out;
}

}  // namespace engine
