#pragma once
// UIShopItem: one tile of the building shop. KInit fills it from a shop offer: a buildable
// offer shows its prices, build time and count and takes one click per opening of the shop;
// an offer that cannot be built shows the server's reason and its button is off.
//
// A click on a buildable offer with a free worker creates the new building on the grid (not
// yet sent to the server) and selects it, so the command bar offers to place it: an airship
// goes to the first free dock place, any other building to the vacant spot nearest the view.
// Decision: when no dock place or no vacant spot is left, the new building is deleted from the
// grid again (object and selection), and the shop stays open.
//
// Main thread.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "net/messages/town/shop_response.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class KShopPriceRoot;

class UIShopItem : public engine::Component {
  public:
    using Entry =
        KorvelinGameComm::protocol::messages::generic::getshop::KGetShopResponseJsonTypes::Building;

    // Fills the tile; an absent entry is logged ("NULL") and leaves the tile as it is.
    void KInit(std::shared_ptr<const Entry> entry);
    void Clicked();

    void Awake() override;

    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Text> Info;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::GameObject> goDisabled;
    engine::Ref<engine::Text> DisabledInfo;
    engine::Ref<engine::GameObject> goBuild;
    engine::Ref<engine::Text> BuildTimeInfo;
    engine::Ref<engine::Text> BuildTime;
    engine::Ref<engine::Text> BuildCountInfo;
    engine::Ref<engine::Text> BuildCount;
    engine::Ref<KShopPriceRoot> PriceRoot;
    engine::Ref<engine::Button> button;

    std::shared_ptr<const Entry> shop_building;
    int i_Count = 0;
    int i_CountMax = 0;
    bool b_canClick = true;
};
