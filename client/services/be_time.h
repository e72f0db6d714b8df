#pragma once
// BETime: the game clock. deltaTime is the engine's frame time, except that the first frame
// after the app comes back from a pause also carries the whole pause (when it lasted more than
// 10 ms), so timers driven by it catch up with the server's clock. One component in a scene;
// the fields are static and belong to the main thread.
#include <chrono>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class BETime : public engine::Component {
  public:
    static engine::Ref<BETime> instance;
    static float deltaTime;
    static float PausedTime;
    static std::chrono::system_clock::time_point PausedAt;
    static bool bInitialized;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
};
