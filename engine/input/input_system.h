#pragma once
// Connects Input to an engine: Input::update runs at the frame's input point with the
// frame's unscaled time, so drivers see the engine's clock. Call once per engine.
namespace engine {

class Engine;

// Returns the system id (Engine::removeSystem).
int AttachInput(Engine& engine);

}  // namespace engine
