// The type lists the registry is built from: every class of the lists builds itself from its
// own root key under its own number, the registry holds exactly the lists' numbers, and the
// list checks tell a doubled number or a wrong root key apart from a sound list.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "net/kmessage.h"
#include "net/messages/delivered_messages.h"
#include "net/messages/json_reader.h"
#include "net/messages/message_list.h"
#include "net/messages/received_messages.h"
#include "net/messages/response_registry.h"

namespace {

using namespace KorvelinGameComm;
using T = KResponseMessageTypes::eMessageTypes;

// Small classes of their own for the list checks.
struct First : KMessage {
    static constexpr auto kKind = T::getShopResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);
    First() : KMessage(static_cast<std::int32_t>(kKind)) {}
};
struct SameNumber : KMessage {
    static constexpr auto kKind = T::getShopResponse;
    static constexpr std::string_view kRootKey = KResponseMessageTypes::Name(kKind);
    SameNumber() : KMessage(static_cast<std::int32_t>(kKind)) {}
};
struct WrongKey : KMessage {
    static constexpr auto kKind = T::getUserMapResponse;
    static constexpr std::string_view kRootKey = "getUserMapRequest";
    WrongKey() : KMessage(static_cast<std::int32_t>(kKind)) {}
};
struct Session : KMessage {
    static constexpr std::int32_t kType = 2;
    Session() : KMessage(kType) {}
};

static_assert(kindOf<First>() == 16);
static_assert(kindOf<Session>() == 2);
static_assert(kindsAreUnique(MessageList<First, Session>{}));
static_assert(!kindsAreUnique(MessageList<First, Session, SameNumber>{}));
static_assert(rootKeysMatchKinds(MessageList<First, SameNumber>{}));
static_assert(!rootKeysMatchKinds(MessageList<First, WrongKey>{}));
static_assert(largestKind(MessageList<Session, First>{}) == 16);
static_assert(countIn<First>(JoinMessageLists<MessageList<First>, MessageList<Session, First>>{}) ==
              2);
// The library delivers its session answers and the local error beside the received messages.
static_assert(DeliveredMessages::size == ReceivedMessages::size + 3);
static_assert(KResponseMessageTypes::FromName("startAttackNotify") == T::startAttackNotify);
static_assert(!KResponseMessageTypes::FromName("startAttacknotify").has_value());

// Every member's name gives back that member, and other keys give none: not an empty key, a
// name with a letter more or an overlong key.
constexpr bool everyNameFindsItsOwnMember() {
    for (const auto& member : KResponseMessageTypes::kMembers) {
        if (KResponseMessageTypes::FromName(member.name) != member.type) {
            return false;
        }
        // A shorter name finds only a member of exactly that name (one is the prefix of another).
        const std::string_view prefix = member.name.substr(0, member.name.size() - 1);
        const auto shorter = KResponseMessageTypes::FromName(prefix);
        if (shorter && KResponseMessageTypes::Name(*shorter) != prefix) {
            return false;
        }
    }
    return true;
}
static_assert(everyNameFindsItsOwnMember());
static_assert(!KResponseMessageTypes::FromName("").has_value());
static_assert(!KResponseMessageTypes::FromName("getUserMapResponses").has_value());
static_assert(!KResponseMessageTypes::FromName(
                   "getUserMapResponsegetUserMapResponsegetUserMapResponsegetUserMapResponse")
                   .has_value());

// Builds every class of the list from "{<its root key>:{}}" through the registry and checks
// that the class and the number are the class's own.
template <class... M>
void expectEachBuildsItself(const ResponseMessageList& registry, MessageList<M...>,
                            std::set<std::int32_t>& seen) {
    const auto check = [&](auto* tag, std::string_view key, std::int32_t kind) {
        using Message = std::remove_pointer_t<decltype(tag)>;
        SCOPED_TRACE(std::string(key));
        JsonDocument document;
        ASSERT_TRUE(document.parse("{\"" + std::string(key) + "\":{}}"));
        const auto factory = registry.find(kind);
        ASSERT_NE(factory, registry.end());
        const KMessagePtr message = factory->second(ResponsePair{key, document.root()});
        ASSERT_NE(message, nullptr);
        const KMessage& built = *message;
        EXPECT_EQ(typeid(built), typeid(Message));
        EXPECT_EQ(message->MESSAGETYPE, kind);
        EXPECT_EQ(KResponseMessageTypes::FromName(key), Message::kKind);
        seen.insert(kind);
    };
    (check(static_cast<M*>(nullptr), M::kRootKey, kindOf<M>()), ...);
}

TEST(ReceivedMessageList, EveryClassBuildsItselfUnderItsOwnNumberAndRootKey) {
    const ResponseMessageList registry = BuildResponseMessageList();
    std::set<std::int32_t> seen;
    expectEachBuildsItself(registry, ReceivedMessages{}, seen);
    EXPECT_EQ(seen.size(), ReceivedMessages::size);
    // Nothing else is registered: from the log-in answer on, not the test messages or the local
    // error.
    std::set<std::int32_t> registered;
    for (const auto& [kind, factory] : registry) {
        registered.insert(kind);
        EXPECT_NE(factory, nullptr);
    }
    EXPECT_EQ(registered, seen);
    EXPECT_EQ(*registered.begin(), static_cast<std::int32_t>(T::loginResponse));
    EXPECT_EQ(*registered.rbegin(),
              static_cast<std::int32_t>(KResponseMessageTypes::kMembers.back().type));
}

TEST(ReceivedMessageList, EachSideRegistersItsOwnListOnly) {
    ResponseMessageList town;
    registerTownMessages(town);
    ResponseMessageList battle;
    registerBattleMessages(battle);
    EXPECT_EQ(town.size(), TownMessages::size);
    EXPECT_EQ(battle.size(), BattleMessages::size);
    for (const auto& entry : town) {
        EXPECT_EQ(battle.count(entry.first), 0U) << entry.first;
    }
    std::set<std::int32_t> seen;
    expectEachBuildsItself(town, TownMessages{}, seen);
    expectEachBuildsItself(battle, BattleMessages{}, seen);
    EXPECT_EQ(seen.size(), ReceivedMessages::size);
}

}  // namespace
