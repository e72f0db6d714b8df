#pragma once
// The kinds of scene a scene controller registers itself as.
//
// The controllers use Town, Battle, Edit, View and Intro; World, Test and Max are never
// registered. None is the kind of a controller that has not run SceneBase::Init yet, and the
// answer of the current-scene slot while no controller is registered.

enum class SceneType : int {
    None = -1,
    Town = 0,
    World = 1,
    Battle = 2,
    Edit = 3,
    Test = 4,
    View = 5,
    Intro = 6,
    Max = 7,
};
