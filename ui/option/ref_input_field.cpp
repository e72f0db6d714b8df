/*
 * Reads and writes the name through the input field, or through the shown text without one; with
 * neither, reading gives an empty string and writing does nothing.
 */
#include "ui/option/ref_input_field.h"

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

std::string REFInputField::typed() const {
    if (engine::InputField* f = field.get())
        return f->text();
    if (engine::Text* t = Current.get())
        return t->text();
    return {};
}

void REFInputField::setTyped(const std::string& text) {
    if (engine::InputField* f = field.get())
        f->SetTextWithoutNotify(text);
    else if (engine::Text* t = Current.get())
        t->setText(text);
}
