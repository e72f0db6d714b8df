#pragma once
// Small loading-screen components.
//   LoadingImage          a splash image choosing its sprite by the screen's aspect ratio
//   LoadingHintPanel      texts and a turning busy indicator on a loading screen
//   LoadingClosingClouds  the left and right cloud images of the curtain (no behaviour)
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LoadingImage : public engine::Component {
  public:
    // 4:3, 16:9 and the tall phones.
    engine::SpritePtr standard;
    engine::SpritePtr fhd;
    engine::SpritePtr xr;

    // The sprite for the aspect ratio x = width / height; nullptr keeps the image's own.
    engine::SpritePtr Choose(float x) const;

    void Awake() override;
};

class LoadingHintPanel : public engine::Component {
  public:
    static constexpr float kTurnDegreesPerSecond = -100.0f;

    engine::Ref<engine::Image> loadIndicator;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Text> loadingHint;

    void stopLoading();
    void startLoading() {}

    void Awake() override;
    void Start() override;
    void Update() override;
};

class LoadingClosingClouds : public engine::Component {
  public:
    engine::Ref<engine::Image> left;
    engine::Ref<engine::Image> right;
    glm::vec3 moveDirection{1.0f, 0.0f, 0.0f};
};
