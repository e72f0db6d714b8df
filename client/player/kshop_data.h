#pragma once
// KShopData: the shop categories of the last shop reply, stored by the town (receive thread)
// and read by the shop (main thread). DataOverScene: values carried across scene loads.
#include <string>
#include <vector>

#include "client/player/published.h"
#include "net/messages/town/shop_response.h"

class KShopData {
  public:
    using Category =
        KorvelinGameComm::protocol::messages::generic::getshop::KGetShopResponseJsonTypes::Category;
    // Null until the first shop reply.
    static inline Published<std::vector<Category>> fs_categories;
    // Empties fs_categories (an empty list, not null).
    static void resetData();
};

class DataOverScene {
  public:
    // Read by the battle scene into its configuration file name; nothing writes it.
    static inline Guarded<std::string> BaseName;
};
