#pragma once
// What the dialogs that list a server answer share: taking the answer the receive thread left
// in the dialog's hand-off, and destroying and listing the objects under the dialog's content.
// Main thread.
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace dialogcontent {

// When `arrived` was set since the last call: copies `slot` (under `mutex`, which guards it)
// into `into` and returns true. Otherwise leaves `into` as it is and returns false.
template <class T>
bool Take(std::atomic<bool>& arrived, std::mutex& mutex, const T& slot, T& into) {
    if (!arrived.exchange(false))
        return false;
    std::lock_guard lock(mutex);
    into = slot;
    return true;
}

// Destroys every child of content not destroyed already; nothing without content.
void Clear(engine::RectTransform* content);

// The C of every child of content not destroyed, in their order (children without one left
// out); empty without content.
template <class C>
std::vector<C*> List(engine::RectTransform* content) {
    std::vector<C*> out;
    if (content)
        for (engine::Transform* child : content->children())
            if (!child->isDestroyed())
                if (auto* item = child->gameObject()->GetComponent<C>())
                    out.push_back(item);
    return out;
}

}  // namespace dialogcontent
