#pragma once
// The shop request.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KGetShopRequestJsonTypes {

class GetShopRequest {
  public:
    // The JSON object of the fields: {}.
    std::string ToString() const;
};

}  // namespace KGetShopRequestJsonTypes

// GET_SHOP_REQ, root key "getShopRequest".
class KGetShopRequest final : public KRequest<KGetShopRequestJsonTypes::GetShopRequest> {
  public:
    KGetShopRequest() : KRequest(GET_SHOP_REQ, "getShopRequest") {}
    // The copy shares other's record.
    KGetShopRequest(const KGetShopRequest& other) = default;

    KGetShopRequestJsonTypes::GetShopRequest& GetShopRequest() { return record(); }
    const KGetShopRequestJsonTypes::GetShopRequest& GetShopRequest() const { return record(); }
};

}  // namespace KorvelinGameComm
