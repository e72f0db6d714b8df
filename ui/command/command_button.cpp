/*
 * Binds one command bar button to the children of its template clone and keeps the price label and
 * currency icon in step with BuyPrice. The constructor looks the children up once; it and
 * updateBuyPrice both end in showPrice, so the rule for a price of 0 sits in one place.
 */
#include "ui/command/command_button.h"

#include "ui/counters/k_resource_icons.h"

#include "engine/core/game_object.h"
#include "engine/core/number_format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace {

// Gives null when the object, the named child or the component on it is missing. Callers test the
// result, so a template without one of the children still makes a button, just without that part.
template <class T>
T* childOf(engine::GameObject* go, const char* name) {
    if (!go)
        return nullptr;
    engine::Transform* t = go->transform()->FindDeep(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

CommandButton::CommandButton(engine::GameObject* go_, engine::SpritePtr symbol,
                             const std::string& title, ::PayType payType, int price,
                             CommandType type_)
    : go(go_), Symbol(std::move(symbol)), PayType(payType), BuyPrice(price), type(type_) {
    if (go_)
        Background = go_->GetComponent<engine::Image>();
    Title = childOf<engine::Text>(go_, "Title");
    Icon = childOf<engine::Image>(go_, "Icon");
    Price = childOf<engine::Text>(go_, "Price");
    PriceIcon = childOf<engine::Image>(go_, "PriceIcon");
    if (engine::Text* t = Title.get())
        t->setText(title);
    if (engine::Image* icon = Icon.get())
        icon->sprite = Symbol;
    if (type == CommandType::UpgradeFinish) {
        if (engine::Image* icon = Icon.get())
            icon->gameObject()->SetActive(false);
        if (go_)
            if (engine::Transform* gem = go_->transform()->FindDeep("GemImage"))
                gem->gameObject()->SetActive(true);
    }
    showPrice();
}

// A BuyPrice of 1500 shows "1,500" beside the currency icon; 0 clears the text and hides the icon,
// which a later non-zero price shows again.
void CommandButton::showPrice() {
    if (engine::Text* t = Price.get())
        t->setText(BuyPrice == 0 ? std::string() : engine::FormatGrouped(BuyPrice));
    if (engine::Image* icon = PriceIcon.get()) {
        icon->sprite = KResourceIcons::getIcon(PayType);
        icon->gameObject()->SetActive(BuyPrice != 0);
    }
}

void CommandButton::updateBuyPrice(int value) {
    if (engine::Image* icon = Icon.get())
        icon->gameObject()->SetActive(false);
    BuyPrice = value;
    showPrice();
}

engine::Button* CommandButton::button() const {
    engine::GameObject* g = go.get();
    return g ? g->GetComponent<engine::Button>() : nullptr;
}
