/*
 * Polls the button instead of listening for changes: Update works out the wanted colour and
 * repaints when it differs from currentColor, so an edited colour table is picked up as well.
 */
#include "ui/dialog/k_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

void KButton::Awake() {
    if (!button)
        button = GetComponent<engine::Button>();
}

void KButton::paint(const engine::Color& color) {
    currentColor = color;
    if (engine::Image* l = left.get())
        l->color = color;
    if (engine::Image* r = right.get())
        r->color = color;
    if (engine::Image* m = middle.get())
        m->color = color;
}

void KButton::Update() {
    engine::Button* b = button.get();
    if (!b)
        return;
    const engine::Color wanted =
        b->interactable() ? b->colors.normalColor : b->colors.disabledColor;
    // As currentColor starts transparent black, the first frame paints any other colour.
    if (!(currentColor == wanted))
        paint(wanted);
}
