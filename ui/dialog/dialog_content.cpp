/*
 * Destroys rows through their game objects; skipping those already destroyed keeps a repeated
 * clear from destroying them twice.
 */
#include "ui/dialog/dialog_content.h"

#include "engine/core/object.h"

namespace dialogcontent {

void Clear(engine::RectTransform* content) {
    if (!content)
        return;
    for (engine::Transform* child : content->children())
        if (!child->isDestroyed())
            engine::Object::Destroy(child->gameObject());
}

}  // namespace dialogcontent
