#pragma once
// Where the tutorial's pointing arrow stands beside a control: the middle of the chosen edge,
// in the control's local space (relative to its pivot), and the arrow's rotation about the
// screen's normal. Pure arithmetic, no scene objects.
#include <glm/vec2.hpp>

#include "client/types/tutorial_object.h"

// A pivot coordinate brought to one decimal place; a midpoint goes to the even digit
// (0.25 -> 0.2, 0.75 -> 0.8).
float RoundPivot(float value);

struct ArrowPlacement {
    // False for an edge the arrow does not know: it is then neither moved nor turned.
    bool placed = false;
    glm::vec2 position{0.0f, 0.0f};
    // Degrees about the screen's normal.
    float rotation = 0.0f;
};

// The arrow beside a control of the given pivot and size, at the edge `place`.
ArrowPlacement PlaceArrowBeside(int place, glm::vec2 pivot, glm::vec2 size);
