#pragma once
// CanvasGroup: alpha, interactivity and pointer blocking for an element and everything under
// it. Groups combine down the hierarchy (alphas multiply, any group switching interaction or
// blocking off wins) until a group with ignoreParentGroups.
#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    void setAlpha(float value);  // clamped to [0, 1]
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

  private:
    float alpha_ = 1.0f;
};

// The combined effect of the enabled groups on an object and its ancestors.
bool GroupsAllowInteraction(const GameObject* go);
bool GroupsBlockRaycasts(const GameObject* go);
float GroupsAlpha(const GameObject* go);

}  // namespace engine
