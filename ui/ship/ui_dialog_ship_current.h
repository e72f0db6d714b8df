#pragma once
// UIDialogShipCurrent: the army the selected airship carries (from the current-armies
// answer): its portrait, one unit row with the quantity, and the fill button, off when the
// ship is full. Filling asks the airship to train more of the same army; changing the army
// asks for the armies it can carry, whose answer opens the ship list (through the command bar).
//
// Decision: back closes the dialog and opens nothing else; the airship stays selected, so its
// command bar comes back. (The military headquarters' army list is not the airship's and is
// never requested on this path.)
//
// Main thread.
#include <string>

#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class KShipUnitRoot;

class UIDialogShipCurrent : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogShipCurrent> instance;

    static void Show(int id, const std::string& uniqueID, int quantity);
    static void Hide();
    void FillShip();
    void ChangeArmy();
    void BackToArmy();

    void Awake() override;
    void OnDestroy() override;

    int i_ID = -1;
    std::string s_currentUnitUniqueID;
    engine::Ref<engine::Text> txt_Title;
    engine::Ref<engine::Image> img_Portrait;
    engine::Ref<engine::Button> btn_back;
    engine::Ref<engine::Button> btn_change;
    engine::Ref<engine::Button> fillShip;
    engine::Ref<KShipUnitRoot> unitRoot;

  private:
    void open(int id, std::string uniqueID, int quantity);
    engine::Routine fillAtEndOfFrame(int id, std::string uniqueID, int quantity);
    engine::Routine trainRoutine(int id, std::string shipUniqueId);
    engine::Routine listRoutine(std::string shipUniqueId);
};
