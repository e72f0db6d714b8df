#pragma once
// UIDialogNew: the header of a new map (bModeNew) or of the current one: its name, town-hall
// level, gold and elixir. OnOk checks the fields before anything changes: the name must be a
// map name (or empty), the level a town-hall level the definitions know, gold and elixir
// numbers (grouped as they are shown, "1,234", or plain). A field that fails shows the message
// box and the dialog stays open. Main thread.
#include <string>

#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class InputField;
class Text;
class Transform;
}  // namespace engine

class UIDialogNew : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogNew> instance;

    bool bModeNew = true;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::InputField> IFMapName;
    engine::Ref<engine::InputField> IFMapLevel;
    engine::Ref<engine::InputField> IFMapGold;
    engine::Ref<engine::InputField> IFMapElixir;

    static void Show(bool bNew);
    static void Hide();
    void OnOk();
    void OnInputName(const std::string& value);
    void OnInputLevel(const std::string& value);
    void OnInputGold(const std::string& value);
    void OnInputElixir(const std::string& value);

    void Awake() override;
    void OnDestroy() override;

  private:
    void fill(bool bNew);
};

UIDialogNew* CreateNewMapDialog(engine::Transform* parent);
