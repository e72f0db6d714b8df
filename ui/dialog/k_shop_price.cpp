/*
 * Shows a cost as rows of one resource each. KShopPriceRoot makes and clears the rows through
 * dialogrows, and each row picks its icon from the four sprites it holds, so filling it loads
 * nothing.
 */
#include "ui/dialog/k_shop_price.h"

#include <string>

#include "client/definitions/definition_kinds.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "ui/dialog/row_templates.h"

void KShopPrice::SetupPrice(int priceType, int price) {
    // The amount is written before the type is looked at, so a row of an unknown type still shows
    // its price.
    if (engine::Text* t = txt_Price.get())
        t->setText(std::to_string(price));
    engine::SpritePtr icon;
    switch (static_cast<PayType>(priceType)) {
        case PayType::GOLD:
            icon = img_Gold;
            break;
        case PayType::WOOD:
            icon = img_Wood;
            break;
        case PayType::STONE:
            icon = img_Stone;
            break;
        case PayType::IRON:
            icon = img_Iron;
            break;
        default:
            return;
    }
    // A known type whose sprite is null clears the icon, unlike an unknown type, which returned
    // above.
    if (engine::Image* image = img_Icon.get())
        image->sprite = icon;
}

KShopPrice* KShopPriceRoot::AddPrice(int priceType, int price) {
    auto* row = dialogrows::AddRow<KShopPrice>(go_Price, *this, "price");
    if (row)
        row->SetupPrice(priceType, price);
    return row;
}

void KShopPriceRoot::clearPriceList() {
    dialogrows::DestroyRows(*this);
}

int KShopPriceRoot::rowCount() const {
    return dialogrows::RowCount(*this);
}
