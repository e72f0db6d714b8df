#pragma once
// A dispatch table over the classes of message the network library delivers, checked when it
// is compiled.
//
// Each row names a message class, the handler that takes exactly that class, and whether the
// message returns the connection watchdog to online:
//
//     using Table = DispatchTable<KorvelinGameComm::DeliveredMessages,
//         On<KLoginResponse, onLogin, Online::No>,
//         On<KGetShopResponse, onShop, Online::Yes>,
//         On<KGetCurrentArmiesResponse, onCurrentArmies, resultIsZero>,   // per message
//         ...>;
//     Table::dispatch(context, message);
//
// A handler is a function `void(Context&, const std::shared_ptr<const M>&)`; the watchdog
// column is Online::Yes, Online::No or a predicate `bool(const M&)`. When the column says so,
// dispatch calls context.RemoveServerPanel() first and then the handler. A class of the
// library's list without exactly one row, or a row whose class is not in the list, does not
// compile. Messages are looked up by their number in a flat table made at compile time; a
// number without a row does nothing, and a message whose class is not its number's class is
// logged and dropped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/log.h"
#include "net/kmessage.h"
#include "net/messages/message_list.h"

namespace kcomm_dispatch {

template <class M>
using Ptr = std::shared_ptr<const M>;

// The watchdog column for a row that does not depend on the message.
enum class Online { Yes, No };

template <class M, auto Handle, auto ReturnsOnline>
struct On {
    using Message = M;

    static bool returnsOnline(const M& message) {
        if constexpr (std::is_same_v<decltype(ReturnsOnline), Online>) {
            static_cast<void>(message);
            return ReturnsOnline == Online::Yes;
        } else {
            return ReturnsOnline(message);
        }
    }

    template <class Context>
    static void run(Context& context, const KorvelinGameComm::KMessagePtr& message) {
        const KorvelinGameComm::KMessage& received = *message;
        if (typeid(received) != typeid(M)) {
            engine::Log::warning("KMessageRecieved: unexpected message class for type " +
                                 std::to_string(message->MESSAGETYPE));
            return;
        }
        const Ptr<M> typed = std::static_pointer_cast<const M>(message);
        if (returnsOnline(*typed)) {
            context.RemoveServerPanel();
        }
        Handle(context, typed);
    }
};

// How many of the rows handle M.
template <class M, class... Rows>
constexpr std::size_t rowsFor() {
    return (std::size_t{0} + ... + (std::is_same_v<M, typename Rows::Message> ? 1 : 0));
}

// Whether the rows cover the library's list exactly: one row per class, no row for another.
template <class Library, class... Rows>
struct Coverage;
template <class... M, class... Rows>
struct Coverage<KorvelinGameComm::MessageList<M...>, Rows...> {
    static constexpr bool everyMessageHasOneRow = ((rowsFor<M, Rows...>() == 1) && ...);
    static constexpr bool everyRowIsAMessage = ((KorvelinGameComm::countIn<typename Rows::Message>(
                                                     KorvelinGameComm::MessageList<M...>{}) == 1) &&
                                                ...);
    static constexpr bool exact = everyMessageHasOneRow && everyRowIsAMessage;
};

// The compiler names M in the instantiation that fails.
template <class M, std::size_t RowCount>
consteval bool hasExactlyOneRow() {
    static_assert(RowCount == 1, "this message class needs exactly one dispatch row");
    return true;
}
template <class M, std::size_t Count>
consteval bool isInTheLibrarysList() {
    static_assert(Count == 1, "this dispatch row names no class the library delivers");
    return true;
}

template <class Library, class... Rows>
class DispatchTable;
template <class... M, class... Rows>
class DispatchTable<KorvelinGameComm::MessageList<M...>, Rows...> {
    using Library = KorvelinGameComm::MessageList<M...>;
    static_assert((hasExactlyOneRow<M, rowsFor<M, Rows...>()>() && ...));
    static_assert(
        (isInTheLibrarysList<typename Rows::Message,
                             KorvelinGameComm::countIn<typename Rows::Message>(Library{})>() &&
         ...));
    static_assert(KorvelinGameComm::kindsAreUnique(Library{}));

    static constexpr std::int32_t kSize = KorvelinGameComm::largestKind(Library{}) + 1;

    template <class Context>
    using Run = void (*)(Context&, const KorvelinGameComm::KMessagePtr&);

    template <class Context>
    static constexpr std::array<Run<Context>, kSize> kRuns = [] {
        std::array<Run<Context>, kSize> runs{};
        ((runs[KorvelinGameComm::kindOf<typename Rows::Message>()] = &Rows::template run<Context>),
         ...);
        return runs;
    }();

  public:
    static constexpr std::size_t kRows = sizeof...(Rows);

    // Runs the row of the message's number; message must not be null.
    template <class Context>
    static void dispatch(Context& context, const KorvelinGameComm::KMessagePtr& message) {
        const std::int32_t kind = message->MESSAGETYPE;
        if (kind < 0 || kind >= kSize) {
            return;
        }
        if (const Run<Context> run = kRuns<Context>[static_cast<std::size_t>(kind)]) {
            run(context, message);
        }
    }
};

}  // namespace kcomm_dispatch
