#pragma once
// The forward switch of the start-up scene to the town: a loading panel over the given parent,
// then, 0.1 s later, the scene loaded in the background and activated once the load reports
// 90 %. Main thread.
#include <string>

namespace engine {
class GameObject;
}

void LoadSceneBehindPanel(engine::GameObject* parent, const std::string& scene);
