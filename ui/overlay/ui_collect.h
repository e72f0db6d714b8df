#pragma once
// UICollect: the floating harvest label over a building, spawned from the object pool when a
// harvest is collected. It follows its target with a rising offset (3 units per second), is
// fully opaque for the first two thirds of its second and fades out in the last third, then
// goes back to its pool. Runs on the engine's frame time. Main thread.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

class UICollect : public engine::Component {
  public:
    engine::Ref<engine::CanvasGroup> groupRoot;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Transform> tr;
    glm::vec3 vSpeed{0.0f, 3.0f, 0.0f};
    float fLife = 1.0f;
    float fAge = 0.0f;
    engine::Ref<engine::Transform> trObject;
    glm::vec3 vOffset{0.0f};

    // Follows target with that offset from age 0 and is placed at once.
    void Init(engine::Transform* target, const glm::vec3& offset);
    // The alpha at an age: clamp((1 - age / life) * 3, 0, 1).
    float AlphaAt(float age) const;

    void Awake() override;
    void Update() override;

  private:
    void place();
};
