/*
 * Gives the fieldless shop record its JSON, so the request reads {"getShopRequest":{}}.
 */
#include "net/requests/shop_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KGetShopRequestJsonTypes::GetShopRequest::ToString() const {
    return "{}";
}

}  // namespace KorvelinGameComm
