#pragma once
// KCloudRoot: the clouds over a base. At start it makes i_cloudCount clouds from its template
// as inactive children; then, once per frame, when the game time (Time::time, seconds since the
// application started) reaches i_nextUpdate it starts the first cloud that is not drifting and
// waits 5 s more (from the whole second reached). So the first cloud starts once the game time
// reaches 3 s, and one more about every 5 s while some wait.
//
//   KCloudRoot* clouds = CreateCloudRoot(sceneRoot);   // the town opens its clouds so
//
// Main thread.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"

namespace engine {
class Transform;
}

class KCloudRoot : public engine::Component {
  public:
    static constexpr int kPeriodSeconds = 5;
    // Resource path of the cloud template CreateCloudRoot uses.
    static constexpr const char* kCloudTemplatePath = "Prefabs/Env/Cloud";

    // The cloud template: an object with a KCloud (and a sprite renderer).
    std::shared_ptr<engine::Template> go_cloud;
    int i_cloudCount = 10;
    int i_nextUpdate = 3;
    std::vector<engine::Ref<engine::GameObject>> l_clouds;

    void Start() override;
    void Update() override;

    // The clouds drifting now.
    int activeCount() const;
};

// Registers the cloud template at KCloudRoot::kCloudTemplatePath (idempotent).
void RegisterCloudTemplate();
// An object "CloudRoot" under parent (the scene's root when none) holding a KCloudRoot with the
// registered cloud template; the clouds are made on its first frame.
KCloudRoot* CreateCloudRoot(engine::Transform* parent = nullptr);
