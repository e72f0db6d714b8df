#pragma once
// What the row containers of the dialogs share: a row is made from the container's template
// under the container's object with local scale 1; clearing destroys every row under it.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/log.h"

namespace dialogrows {

// The row's component of type Row, or null (logged) when the template or the component is
// missing.
template <class Row>
Row* AddRow(const std::shared_ptr<engine::Template>& tmpl, engine::Component& root,
            const char* what) {
    if (!tmpl) {
        engine::Log::warning(std::string("dialog rows: no ") + what + " row template");
        return nullptr;
    }
    engine::GameObject* go = engine::Object::Instantiate(tmpl, root.transform());
    if (!go)
        return nullptr;
    go->transform()->setLocalScale(glm::vec3(1.0f));
    Row* row = go->GetComponent<Row>();
    if (!row) {
        engine::Log::warning(std::string("dialog rows: the ") + what + " template has no row");
        engine::Object::Destroy(go);
    }
    return row;
}

inline void DestroyRows(engine::Component& root) {
    for (engine::Transform* child : root.transform()->children())
        if (!child->isDestroyed())
            engine::Object::Destroy(child->gameObject());
}

inline int RowCount(const engine::Component& root) {
    int n = 0;
    for (engine::Transform* child : root.transform()->children())
        if (!child->isDestroyed() && !child->gameObject()->isDestroyed())
            ++n;
    return n;
}

}  // namespace dialogrows
