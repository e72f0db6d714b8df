#pragma once
// KCloud: one cloud drifting over the map. Activated, it starts at a random depth (local z from
// -45 to 35) and drifts along local +x at 5 units per second until it passes x 150; then it
// deactivates itself. Deactivated, it returns to the local origin and picks a new sprite, and
// waits for its KCloudRoot to start it again. Main thread, once per frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

class KCloud : public engine::Component {
  public:
    static constexpr float kSpeed = 5.0f;
    static constexpr float kEndX = 150.0f;
    static constexpr float kMinZ = -45.0f;
    static constexpr float kMaxZ = 35.0f;

    // The sprites a cloud chooses from.
    std::vector<engine::SpritePtr> l_clouds;
    bool b_canMove = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    engine::Ref<engine::SpriteRenderer> renderer_;
};
