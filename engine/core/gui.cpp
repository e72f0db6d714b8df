/*
 * Hands labels, with their own copy of the text, to the current engine; without an engine the call
 * does nothing.
 */
#include "engine/core/gui.h"

#include "engine/core/engine.h"

namespace engine {

void GUI::Label(float x, float y, float width, float height, std::string_view text) {
    if (Engine* e = Engine::currentOrNull())
        e->addGuiLabel({x, y, width, height, std::string(text)});
}

}  // namespace engine
