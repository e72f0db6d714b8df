#pragma once
// Price rows: KShopPrice is one row (a resource icon and an amount), KShopPriceRoot the
// container that makes rows from its template and removes them. Main thread.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Template;
class Text;
}  // namespace engine

class KShopPrice : public engine::Component {
  public:
    // Writes the amount as a plain decimal integer and shows the gold, wood, stone or iron
    // sprite for the PayType values 1 to 4; any other type keeps the row's icon.
    void SetupPrice(int priceType, int price);

    engine::SpritePtr img_Gold;
    engine::SpritePtr img_Wood;
    engine::SpritePtr img_Stone;
    engine::SpritePtr img_Iron;
    engine::Ref<engine::Image> img_Icon;
    engine::Ref<engine::Text> txt_Price;
};

class KShopPriceRoot : public engine::Component {
  public:
    // A new row under this object (local scale 1); null when the template or its KShopPrice
    // is missing (logged).
    KShopPrice* AddPrice(int priceType, int price);
    // Destroys every row under this object.
    void clearPriceList();
    // The rows now under this object (rows being destroyed this frame left out).
    int rowCount() const;

    std::shared_ptr<engine::Template> go_Price;
};
