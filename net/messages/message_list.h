#pragma once
// Type lists of message classes, and what a message class says about itself.
//
// Every JSON message class carries its number and its root key as static members:
//
//     class KLoginResponse : public KResponseMessage {
//       public:
//         static constexpr auto kKind = KResponseMessageTypes::eMessageTypes::loginResponse;
//         static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);
//         ...
//
// and passes kKind to its base, so the number a built message carries is its class's. The
// library's answers of the session layer carry their number as kType instead.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

template <class... M>
struct MessageList {
    static constexpr std::size_t size = sizeof...(M);
};

template <class... Lists>
struct JoinMessageListsOf;
template <>
struct JoinMessageListsOf<> {
    using type = MessageList<>;
};
template <class... A>
struct JoinMessageListsOf<MessageList<A...>> {
    using type = MessageList<A...>;
};
template <class... A, class... B, class... Rest>
struct JoinMessageListsOf<MessageList<A...>, MessageList<B...>, Rest...> {
    using type = typename JoinMessageListsOf<MessageList<A..., B...>, Rest...>::type;
};
template <class... Lists>
using JoinMessageLists = typename JoinMessageListsOf<Lists...>::type;

// The number a message of class M carries in MESSAGETYPE.
template <class M>
constexpr std::int32_t kindOf() {
    if constexpr (requires { M::kKind; }) {
        return static_cast<std::int32_t>(M::kKind);
    } else {
        return M::kType;
    }
}

// How often M stands in the list.
template <class M, class... L>
constexpr std::size_t countIn(MessageList<L...>) {
    return (std::size_t{0} + ... + (std::is_same_v<M, L> ? 1 : 0));
}

// No two classes of the list carry the same number.
template <class... M>
constexpr bool kindsAreUnique(MessageList<M...>) {
    constexpr std::int32_t kinds[] = {kindOf<M>()..., 0};
    for (std::size_t i = 0; i < sizeof...(M); ++i) {
        for (std::size_t j = i + 1; j < sizeof...(M); ++j) {
            if (kinds[i] == kinds[j]) {
                return false;
            }
        }
    }
    return true;
}

// Every class's root key is the name of its number, letter for letter.
template <class... M>
constexpr bool rootKeysMatchKinds(MessageList<M...>) {
    return ((M::kRootKey == KResponseMessageTypes::Name(M::kKind) && !M::kRootKey.empty()) && ...);
}

// The largest number in the list (0 for an empty list).
template <class... M>
constexpr std::int32_t largestKind(MessageList<M...>) {
    std::int32_t largest = 0;
    ((largest = kindOf<M>() > largest ? kindOf<M>() : largest), ...);
    return largest;
}

}  // namespace KorvelinGameComm
