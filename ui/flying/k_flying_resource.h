#pragma once
// KFlyingResource: one small resource icon that flies across the screen from a harvested
// building (or a claimed quest card) to the matching counter's icon, on a path bent to the
// left or right. Switched off it is free; StartAnim switches it on. Each frame it moves a
// step along the bend, spins its image a little, and switches itself off once within 5 units
// of the target. Main thread.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class KFlyingResource : public engine::Component {
  public:
    // The screen position of the counter icon an icon of this resource flies to: under
    // "PanelOverlay/ResourceGem" for a quest's icons, "PanelOverlay/ResourcePanel" otherwise.
    static glm::vec3 TargetOf(const std::string& labelType, bool isQuest);

    // Takes the sprite and target of the resource a producing building of kind ID yields.
    void SetFlyingResource(int ID);
    // Takes the sprite and target of a resource type (a quest's reward).
    void SetFlyingResourceWithType(int type);
    // Starts the flight at a screen position.
    void StartAnim(const glm::vec3& position, bool isQuest);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    engine::Ref<engine::Image> img;
    // Gold, wood, stone, iron, gem.
    std::vector<engine::SpritePtr> l_imgs;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Transform> tr_img;
    glm::vec3 v3_targetPos{0.0f};
    glm::vec3 v3_controlPoint{0.0f};
    float count = 0.0f;
    bool b_canFly = false;
    std::string s_LabelType;

  private:
    void takeResource(int type, bool isQuest);
};
