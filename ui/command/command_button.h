#pragma once
// CommandButton: one button of the building command bar, made from the bar's button template
// (children "Title", "Icon", "Price", "PriceIcon" and, on the Finish button, "GemImage").
// Main thread.
#include <string>

#include "client/definitions/definition_kinds.h"
#include "client/types/command_type.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CommandButton {
  public:
    // Finds the children of go and fills them: the title, the symbol on the icon (hidden for
    // UpgradeFinish, which shows "GemImage" instead), the price as "#,##0" with the currency's
    // icon, both left empty and hidden for a price of 0.
    CommandButton(engine::GameObject* go, engine::SpritePtr symbol, const std::string& title,
                  ::PayType payType, int price, CommandType type);

    // Hides the icon, stores the price and shows it ("#,##0", with the currency icon) unless
    // it is 0.
    void updateBuyPrice(int value);

    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Price;
    engine::Ref<engine::Image> PriceIcon;
    engine::SpritePtr Symbol;
    ::PayType PayType = ::PayType::NONE;
    int BuyPrice = 0;
    // What the button does (the value it hands to UICommand::ButtonClicked).
    CommandType type = CommandType::None;

    engine::Button* button() const;

  private:
    void showPrice();
};
