#pragma once
// PayDef: one resource kind as the definitions registry holds it, with the animated counter
// of that resource (the screens' BENumber implements PayCounter).
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/render/sprite.h"

// What pricing reads from and writes to a resource counter.
class PayCounter {
  public:
    virtual ~PayCounter() = default;
    // The value the counter is moving to (the amount once the change ends).
    virtual double GetTarget() const = 0;
    // Starts the counter moving to a new target (paying takes the price off the target).
    virtual void ChangeTo(double target) = 0;
};

struct PayDef {
    int ID = 0;
    std::string Name;
    engine::SpritePtr Icon;
    std::shared_ptr<PayCounter> Number;
    engine::Color textColor = engine::Color::white();
};
