#pragma once
// What the dialogs built in code share: the dialog's object tree (the dim background with its
// panel "Dialog", faded through a CanvasGroup), a button wired to a handler of the dialog, and
// small writers that skip a missing widget. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/ui/graphic.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace dialogshell {

struct Shell {
    engine::GameObject* root = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Image* panelImage = nullptr;
};

// The inactive root named `name` under parent (an Image for the dim background) with its panel
// "Dialog" (Image and CanvasGroup). The caller adds the dialog component and activates the root.
Shell MakeShell(const std::string& name, engine::Transform* parent);

// A button object `name` under parent.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent);
// A text object `name` under parent.
engine::Text* MakeText(const std::string& name, engine::Transform* parent);
// A text object `name` under parent that shows its text as written (no rich-text markup).
engine::Text* MakePlainText(const std::string& name, engine::Transform* parent);
// An image object `name` under parent.
engine::Image* MakeImage(const std::string& name, engine::Transform* parent);

// The UI template at path: the one registered there already (a scene's or a test's own), or
// one registered now from make.
std::shared_ptr<engine::Template> RegisteredTemplate(const char* path,
                                                     engine::Template::Factory make);

// Calls handler when the button is pressed, while the dialog of type D lives.
template <class D>
void OnClick(engine::Button* button, D* dialog, void (D::*handler)());

inline void Write(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get())
        t->setText(std::move(value));
}

inline void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

template <class W>
void SetActive(const engine::Ref<W>& widget, bool active) {
    if (W* w = widget.get())
        w->gameObject()->SetActive(active);
}

}  // namespace dialogshell

#include "engine/ui/selectable.h"

template <class D>
void dialogshell::OnClick(engine::Button* button, D* dialog, void (D::*handler)()) {
    if (!button)
        return;
    engine::Ref<D> self(dialog);
    button->onClick.AddListener([self, handler] {
        if (D* d = self.get())
            (d->*handler)();
    });
}
