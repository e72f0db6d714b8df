#pragma once
// ShipPlace: makes a dock place's marker pulse for ever: its material's white fades to alpha
// 0.3 over 0.5 s, waits 0.5 s, fades to 0.8 over 0.5 s, waits 0.5 s. Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/renderer.h"

class ShipPlace : public engine::Component {
  public:
    float minAlpha = 0.3f;
    float maxAlpha = 0.8f;
    engine::Ref<engine::Renderer> rend;

    void Start() override;

  private:
    engine::Routine pulse();
    engine::Routine fadeTo(float alpha);
};
