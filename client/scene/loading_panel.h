#pragma once
// LoadingPanel: the panel the scene switch puts over the current scene (template
// "Prefabs/Load/LoadingPanel"). AsynchronousLoad waits 0.1 s of game time, loads the next
// scene in the background with its activation held back, and lets it activate as soon as the
// load reports 90 %; the new scene then replaces the current one, panel included. A scene name
// the engine cannot load ends the routine (logged) and leaves the current scene under the
// panel.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LoadingPanel : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Load/LoadingPanel";
    // Game seconds between the panel's start and the background load.
    static constexpr double kDelaySeconds = 0.1;

    engine::Ref<engine::Image> img_loadingFill;
    // Present, not used.
    engine::Ref<engine::Text> text;
    std::string downloadAddress;

    engine::Routine AsynchronousLoad(std::string scene);
    // The same as AsynchronousLoad.
    engine::Routine LoadScene(std::string scene) { return AsynchronousLoad(std::move(scene)); }

    void Awake() override;
};
