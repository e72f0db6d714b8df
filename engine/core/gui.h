#pragma once
// Immediate-mode on-screen labels, called from Component::OnGUI. Headless: the labels of the
// last frame are kept on the engine (Engine::guiLabels()) for tests and a later renderer.
#include <string_view>

namespace engine {

class GUI {
  public:
    static void Label(float x, float y, float width, float height, std::string_view text);
    static void Label(std::string_view text) { Label(0, 0, 0, 0, text); }
};

}  // namespace engine
