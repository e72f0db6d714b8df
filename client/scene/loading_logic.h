#pragma once
// LoadingLogic: the per-scene cloud curtain, a component of the scene's loading overlay.
//
//   town shown first:   initLoading(true, true);   ... doCloud()  close 1 s, open 1 s, off
//   scene otherwise:    initLoading(false, false); ... doCloud()  open 1 s, off
//   leaving a scene:    initLoading(false, true);  doCloud(); wait 1 s; LoadingManager::LoadScene
//
// The animator's bool parameters "canMoveIn" (clouds close) and "canMoveOut" (clouds open)
// start the cloud animations; its speed (0 or 1) pauses or runs them. Waits are game time.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

class LoadingLogic : public engine::Component {
  public:
    static constexpr double kMoveSeconds = 1.0;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Image> img_loadingFill;
    engine::Ref<engine::Image> img_background;
    engine::Ref<engine::GameObject> go_closingClouds;
    engine::Ref<engine::GameObject> go_indicator;
    bool withBG = true;
    bool isOpen = true;
    bool b_isActive = false;

    void initLoading(bool withBG, bool isOpen);
    void doCloud();
    // The progress fill, 0 to 1.
    void setLoadingValue(float value);
    bool isActive() const { return b_isActive; }
    // Starts the close (open true) or open (open false) animation.
    void setMove(bool open);

    engine::Routine moveCloudsIn();
    engine::Routine moveCloudsOut();

    void Awake() override;
};
