#pragma once
// UIDialogShip: the list of the armies the selected airship can carry, built at the end of the
// frame it opens from the cached list (KPlayerData::l_faArmyList), armies that can be chosen
// first, four cards to a row. It cannot be closed during the tutorial. Main thread.
#include <memory>

#include "client/types/tutorial_object.h"
#include "engine/core/ref.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class Button;
class RectTransform;
class Template;
}  // namespace engine

class UIDialogShip : public UIDialogBase {
  public:
    static inline engine::Ref<UIDialogShip> instance;

    static void Show();
    static void Hide();
    void Close();
    // Tutorial: 0.2 s later points the step at the train button of the card at `id` in the
    // first row (the step row's id) and shows the step.
    engine::Routine ShowItem(TutorialObject step, int id);

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::RectTransform> rt_content;
    std::shared_ptr<engine::Template> go_ShipHorizontal;
    std::shared_ptr<engine::Template> go_ShipCard;
    engine::Ref<engine::Button> closeButton;
    float f_contentSize = 339.0f;

  private:
    void open();
    void buildGrid();
    engine::Routine buildAtEndOfFrame();
    engine::Routine tutorialStepRoutine();
};
