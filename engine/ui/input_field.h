#pragma once
// InputField: an editable line of text. Its text child shows the text (asterisks for a
// password), its placeholder child shows only while the text is empty. Without explicit
// references the direct children named "Text" and "Placeholder" are taken.
//   onValueChanged  after every change of the text
//   onEndEdit       when editing ends (DeactivateInputField, or the test helper's typing)
#include <string>

#include "engine/ui/selectable.h"

namespace engine {

class Text;

class InputField : public Selectable {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, EmailAddress, Password };

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    // Maximum number of characters (code points); 0 for no limit.
    int characterLimit = 0;
    bool readOnly = false;

    const std::string& text() const { return text_; }
    void setText(const std::string& value) { Set(value, true); }
    void SetTextWithoutNotify(const std::string& value) { Set(value, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing: onEndEdit runs when the field was focused.
    void DeactivateInputField();
    // Typing: appends (when active, interactable and not read-only), honouring the limit
    // and the content type. Returns false when refused.
    bool AppendText(const std::string& typed);

    void Awake() override;
    bool OnPointerClick() override;

  private:
    void Set(const std::string& value, bool notify);
    std::string filtered(const std::string& value) const;
    void updateChildren();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
