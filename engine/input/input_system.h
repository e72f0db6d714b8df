#pragma once
// Connects Input to an engine: Input::update runs at the frame's input point with the
// frame's unscaled time, so drivers see the engine's clock. Call once per engine; it
// clears the input of any earlier engine (the installed driver stays).
namespace engine {

class Engine;

// Returns the system id (Engine::removeSystem).
int AttachInput(Engine& engine);

}  // namespace engine
