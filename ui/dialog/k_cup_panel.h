#pragma once
// KCupPanel: holds the text with the player's cup count, which the town and battle scenes
// write.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

class KCupPanel : public engine::Component {
  public:
    engine::Ref<engine::Text> txt_cupText;
};
