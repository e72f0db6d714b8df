#pragma once
// UIShop: the building shop of the town, one long-lived panel (not a dialog) that Show
// rebuilds from the last shop reply (KShopData::fs_categories): one tab and one horizontally
// scrolling row of UIShopItem tiles per category, buildable offers first. Hide slides it out
// and leaves the tiles until the next Show replaces them.
//
// Decision: an unsent new building that is selected when the shop opens is deleted from the
// grid (it was never placed, so there is nothing to land); any other selection is landed and
// deselected.
//
// Main thread.
#include <memory>
#include <string>
#include <vector>

#include "client/types/tutorial_object.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "net/messages/town/shop_response.h"
#include "ui/shop/shop_type.h"
#include "ui/shop/ui_shop_item.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Template;
class Toggle;
class ToggleGroup;
class Transform;
}  // namespace engine

class UIShop : public engine::Component {
  public:
    using Entry = UIShopItem::Entry;

    static inline engine::Ref<UIShop> instance;

    static void Show(ShopType type);
    void Hide();
    void CategorySelected();
    void FillContents(int id, const std::string& TabName,
                      const std::shared_ptr<const std::vector<Entry>>& buildings);
    UIShopItem* AddShopItem(const std::shared_ptr<engine::Template>& tmpl, int id, int i);
    static std::vector<const Entry*> OrderList(const std::vector<Entry>& buildings);
    // Tutorial: 0.1 s later turns on the tab of `category` and locks the tabs and taps, 0.1 s
    // after that points the step at the category's first tile and shows it (the category is the
    // step row's category).
    engine::Routine ShowCategory(TutorialObject step, int category);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::shared_ptr<engine::Template> goShopItem;
    std::shared_ptr<engine::Template> goTab;
    std::shared_ptr<engine::Template> goScrollView;
    engine::Ref<engine::RectTransform> rtDialog;
    engine::Ref<engine::RectTransform> rtScrollPanel;
    engine::Ref<engine::RectTransform> rt_ToggleRoot;
    engine::Ref<engine::Button> closeButton;

    std::vector<engine::Ref<engine::GameObject>> l_shopScrollViews;
    std::vector<engine::Ref<engine::GameObject>> l_contents;
    std::vector<engine::Ref<engine::Toggle>> l_toggles;
    float f_shopItemPadding = 20.0f;
    ShopType eType = ShopType::Normal;

  private:
    void show(ShopType type);
    void clearTabs();
    engine::Routine tutorialStepRoutine();
};

// Builds the shop under parent: "UIShop" (the dim background) with the sliding panel
// "Dialog", its tab row "Tabs", the scroll area "ScrollPanel" and the close button "Close";
// the templates "Prefabs/UI/ShopItem", "Prefabs/UI/ShopTab" (a toggle with the text "Label")
// and "Prefabs/UI/ShopScrollView" (its first child the content) are registered when missing.
UIShop* CreateShop(engine::Transform* parent);
