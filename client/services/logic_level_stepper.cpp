/*
 * Steps each model through its children using their active flags as the only record of the level,
 * so SetLevel writes exactly what ActiveLevel later reads.
 */
#include "client/services/logic_level_stepper.h"

#include "engine/core/game_object.h"

void LOGIC::SetLevel(engine::GameObject* model, int level) {
    if (!model)
        return;
    engine::Transform* t = model->transform();
    // A level outside the child range matches nothing and switches every child off.
    for (int i = 0; i < t->childCount(); ++i)
        t->GetChild(i)->gameObject()->SetActive(i == level);
}

int LOGIC::ActiveLevel(const engine::GameObject* model) {
    if (!model)
        return -1;
    engine::Transform* t = model->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->activeSelf())
            return i;
    return -1;
}

void LOGIC::Start() {
    for (const auto& model : buildings)
        SetLevel(model.get(), 0);
}

void LOGIC::LevelUp() {
    for (const auto& model : buildings) {
        engine::GameObject* go = model.get();
        if (!go)
            continue;
        const int count = go->transform()->childCount();
        // Keeps the modulo below from dividing by zero.
        if (count == 0)
            continue;
        // With three phases, 2 leads to 3 % 3 = 0; with none active, -1 leads to 0.
        SetLevel(go, (ActiveLevel(go) + 1) % count);
    }
}
