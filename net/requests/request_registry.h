#pragma once
// The request registry: request type -> serializer, one entry for each type that has a request
// class (0 to 11 and 13 to 31; GET_BARRIERS 12 and TEST_REQ 33 have none). The protocol engine
// turns a request into the text of its GENERIC frame through it:
//
//     const auto& registry = KorvelinGameComm::RequestRegistry::Instance();
//     if (auto text = registry.Render(message)) { /* send *text */ }
//     else { /* "Invalid message type!" */ }
//
// The text a serializer returns is the request's JSON (its virtual ToString) after the ASCII
// pass (ToAsciiText): every non-ASCII character is already one "?" per UTF-16 code unit, so the
// text can go on the wire as it is (a further ASCII pass on the way out changes nothing). A
// serializer answers nothing for an object that is not a request class (a received message that
// happens to carry the same number), so such a message is refused like an unknown type instead of
// sending a bogus frame.
//
// The registry is made once per process on first use and is read-only afterwards, so any
// thread may use it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "net/kmessage.h"

namespace KorvelinGameComm {

using RequestSerializer = std::optional<std::string> (*)(const KMessage& request);
using RequestSerializerList = std::map<std::int32_t, RequestSerializer>;

class RequestRegistry {
  public:
    static const RequestRegistry& Instance();

    // The whole table (for a protocol object's request list).
    const RequestSerializerList& Serializers() const { return m_serializers; }

    // Whether requests of this type can be rendered.
    bool CanRender(std::int32_t type) const;

    // The wire text of the request, or nothing when its MESSAGETYPE has no serializer or the
    // object is not a request class.
    std::optional<std::string> Render(const KMessage& request) const;

  private:
    RequestRegistry();

    RequestSerializerList m_serializers;
};

}  // namespace KorvelinGameComm
