#pragma once
// Small records of the definitions family: a stat row of a unit info dialog and the two
// values of an attacking unit.
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

struct ProgressInfo {
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> current;
    engine::Ref<engine::Text> next;
    engine::Ref<engine::Text> info;
};

struct AttackUnit {
    float HealthPoint = 0.0f;
    float Damage = 0.0f;
};
