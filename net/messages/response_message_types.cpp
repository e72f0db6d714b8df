/*
 * Copies the numbers out of kMembers into a static array on the first call, so the order follows
 * kMembers and callers share one instance.
 */
#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

const std::array<KResponseMessageTypes::eMessageTypes, KResponseMessageTypes::kCount>&
KResponseMessageTypes::MessageTypesArray() {
    static const std::array<eMessageTypes, kCount> members = [] {
        std::array<eMessageTypes, kCount> values{};
        for (std::size_t i = 0; i < kCount; ++i) {
            values[i] = kMembers[i].type;
        }
        return values;
    }();
    return members;
}

}  // namespace KorvelinGameComm
