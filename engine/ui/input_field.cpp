/*
 * Keeps the text of an editable field and mirrors it into its child elements. Every change goes
 * through Set, which filters the value, stores it, updates the children and then, if asked, tells
 * the listeners. Focus is a separate flag, set by clicking, activating or typing, and cleared by
 * deactivating.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Number of UTF-8 code points, and the byte length of the first n of them.
std::size_t codePoints(const std::string& s) {
    // UTF-8 continuation bytes have 10 as their top bits; counting the other bytes counts
    // characters, so a two-byte letter is one.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Returns the offset where the character after the first points ones begins, so a cut there never
// splits one. For a two-byte letter followed by "a", one point gives 2. A shorter string gives its
// full size.
std::size_t prefixBytes(const std::string& s, std::size_t points) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == points)
                return i;
            ++n;
        }
    }
    return s.size();
}

}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    if (!textComponent) {
        if (Transform* t = transform()->Find("Text"))
            textComponent = t->gameObject()->GetComponent<Text>();
    }
    if (!placeholder) {
        if (Transform* t = transform()->Find("Placeholder"))
            placeholder = t->gameObject()->GetComponent<Graphic>();
    }
    // Shows any text that was set before the children were found.
    updateChildren();
}

std::string InputField::filtered(const std::string& value) const {
    std::string out;
    switch (contentType) {
        case ContentType::IntegerNumber:
            // A minus is kept only as the first kept character: "a-5-3" becomes "-53".
            for (char c : value)
                if ((c >= '0' && c <= '9') || (c == '-' && out.empty()))
                    out.push_back(c);
            break;
        case ContentType::DecimalNumber:
            // Only the first point is kept: "1.2.3" becomes "1.23".
            for (char c : value)
                if ((c >= '0' && c <= '9') || (c == '-' && out.empty()) ||
                    (c == '.' && out.find('.') == std::string::npos))
                    out.push_back(c);
            break;
        default:
            for (char c : value)
                if (c != '\n' && c != '\r')
                    out.push_back(c);
            break;
    }
    // The limit counts what is left after filtering, so dropped characters use none of it.
    if (characterLimit > 0 && codePoints(out) > static_cast<std::size_t>(characterLimit)) {
        out.resize(prefixBytes(out, static_cast<std::size_t>(characterLimit)));
    }
    return out;
}

void InputField::Set(const std::string& value, bool notify) {
    std::string v = filtered(value);
    // Compared after filtering, so typing a letter into a number field raises no event.
    if (v == text_) {
        updateChildren();
        return;
    }
    text_ = std::move(v);
    // Done before the event, so listeners find the children already showing the new text.
    updateChildren();
    if (notify)
        onValueChanged.Invoke(text_);
}

void InputField::updateChildren() {
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password)
            t->setText(std::string(codePoints(text_), '*'));
        else
            t->setText(text_);
    }
    if (Graphic* p = placeholder.get())
        p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (IsActive() && IsInteractable())
        focused_ = true;
}

void InputField::DeactivateInputField() {
    // Makes a repeated call harmless: onEndEdit runs once for each time the field was focused.
    if (!focused_)
        return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

bool InputField::AppendText(const std::string& typed) {
    if (!IsActive() || !IsInteractable() || readOnly)
        return false;
    // Typing focuses the field without a click. The result is true even when the filter drops
    // everything typed.
    focused_ = true;
    Set(text_ + typed, true);
    return true;
}

bool InputField::OnPointerClick() {
    if (!IsActive() || !IsInteractable())
        return false;
    ActivateInputField();
    return true;
}

}  // namespace engine
