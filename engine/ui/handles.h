#pragma once
// Null-safe steps on the handles a screen or a model keeps to its objects: a handle to an object
// that is gone, or was never found, is passed over. Also the few one-line ways the scene
// builders make their plain pieces.
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::handles {

inline void show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.get())
        g->SetActive(shown);
}

inline void write(const Ref<Text>& text, std::string value) {
    if (Text* t = text.get())
        t->setText(std::move(value));
}

// The child of `parent` with this name, not looking further down; null when there is none.
inline Transform* directChild(Transform& parent, std::string_view name) {
    for (Transform* child : parent.children())
        if (child->gameObject()->name() == name)
            return child;
    return nullptr;
}

// The sprite at the resource path, or null when there is none.
inline SpritePtr spriteAt(const std::string& path) {
    return Resources::Exists(path) ? Resources::Load<Sprite>(path) : nullptr;
}

inline GameObject* uiObject(const std::string& name, Transform* parent) {
    return GameObject::CreateWith<RectTransform>(name, parent);
}

inline Text* label(const std::string& name, Transform* parent) {
    return uiObject(name, parent)->AddComponent<Text>();
}

// A new UI object under root carrying a new T.
template <class T>
T* child(GameObject& root, const char* name) {
    return CreateUIObject(name, root.transform())->AddComponent<T>();
}

}  // namespace engine::handles
