#pragma once
// RocketLogic: the marker component of rocket templates. It has no behaviour of its own; the
// rocket's flight is KBProjectile's.
#include "engine/core/component.h"

class RocketLogic : public engine::Component {};
