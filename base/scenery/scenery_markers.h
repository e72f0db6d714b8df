#pragma once
// Components the scenes carry for their animation set-up, with no behaviour of their own: the
// sprite-sheet values of an animated sprite, and the animator-state markers MoveIn and MoveOut.
#include "engine/core/component.h"

class SpriteSheet : public engine::Component {
  public:
    int _uvTieX = 1;
    int _uvTieY = 1;
    int _fps = 10;
};

class MoveIn : public engine::Component {};

class MoveOut : public engine::Component {};
