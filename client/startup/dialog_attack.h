#pragma once
// DialogAttack: the under-attack dialog of the start-up scene; txt_time shows the time left of
// the attack on the player's base.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

class DialogAttack : public engine::Component {
  public:
    engine::Ref<engine::Text> txt_time;
};
