#include "engine/input/input_system.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

int AttachInput(Engine& engine) {
    // A fresh engine starts with no finger down and no key held.
    Input::clearFrameState();
    Engine* e = &engine;
    return engine.addSystem(FramePoint::Input, [e] {
        const TimeState& t = e->timeState();
        Input::update(t.unscaledTime, static_cast<float>(t.unscaledDeltaTime));
    });
}

}  // namespace engine
