#pragma once
// The kinds of defence: how a defence fires and how its projectiles fly. Used as
// KDefenseBase::eDefenseType (k_defense_base.h); kept apart so the projectiles can name the
// kinds without the defence's component.

enum class DefenseType : int {
    eBT_NONE = -1,
    eBT_SINGLE = 0,
    eBT_CANNONBALL = 1,
    eBT_LASER = 2,
    eBT_ROCKET = 3,
    // a trap that explodes on contact
    eBT_BOMB = 4,
    // a beam with ice damage
    eBT_LASER_FOLLOW = 5,
};
