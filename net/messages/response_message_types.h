/*
 * Ties each message number to the text of its root key and translates in both directions, at
 * compile time or at run time. kMembers is the single source: Name scans it by number, while
 * FromName goes through kNamesByLength, an index of the same rows grouped by name length. The
 * compiler builds that index from kMembers, so the index and the body of FromName have to stand
 * after the class. Adding a member takes an enum value, a row in kMembers and a higher kCount.
 */
#pragma once
// Numbers of everything the library delivers as a JSON message. Each member's name is, letter
// for letter, the JSON root key of its message.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace KorvelinGameComm {

class KResponseMessageTypes {
  public:
    KResponseMessageTypes() = delete;

    // The values run from 9 to 50 without gaps. Other code relies on the numbers: the registry
    // uses them as map keys, and the check in received_messages.h counts members from 12 upwards,
    // so a new member above that also needs a message class.
    enum class eMessageTypes : std::int32_t {
        testMessageResponse = 9,
        testMessageResponse2 = 10,
        localError = 11,
        loginResponse = 12,
        getKorvelinDatabaseResponse = 13,
        getUserMapResponse = 14,
        getKorvelinBuildingByIDResponse = 15,
        getShopResponse = 16,
        getBuildingInfoByIdResponse = 17,
        startConstructionResponse = 18,
        abortConstructionResponse = 19,
        speedUpConstructionResponse = 20,
        constructionFinishedNotify = 21,
        userDataChangedNotify = 22,
        getSUGemCountResponse = 23,
        productsHarvestResponse = 24,
        reachedProductsMilestoneNotify = 25,
        changePositionResponse = 26,
        getListOfAttackerObjectsResponse = 27,
        getDefaultAttackerInfoResponse = 28,
        getUpgradeAttackerInfoResponse = 29,
        getCurrentArmiesResponse = 30,
        getListOfArmiesResponse = 31,
        startTrainingResponse = 32,
        trainingFinishedNotify = 33,
        findOpponentResponse = 34,
        getOpponentMapResponse = 35,
        getArmyResponse = 36,
        reportAttackStateResponse = 37,
        startAttackResponse = 38,
        quitAttackResponse = 39,
        endAttackNotify = 40,
        getTutorialObjectResponse = 41,
        getUnitCountInShipsResponse = 42,
        getRankedUsersResponse = 43,
        attackFinishedNotify = 44,
        startAttackNotify = 45,
        setGenderResponse = 46,
        getListOfQuestsResponse = 47,
        setNicknameResponse = 48,
        questCompletedNotify = 49,
        claimQuestRewardResponse = 50,
    };

    // Must equal the number of rows in kMembers, here 50 - 9 + 1 = 42. More rows than this do not
    // compile; fewer would leave a zero type with an empty name at the end.
    static constexpr std::size_t kCount = 42;

    // Each member with its name.
    struct Member {
        eMessageTypes type;
        // Views a string literal, so the text that Name returns stays valid for the whole run.
        std::string_view name;
    };
    // Every member with its name, in ascending order of value.
    static constexpr std::array<Member, kCount> kMembers{{
        {eMessageTypes::testMessageResponse, "testMessageResponse"},
        {eMessageTypes::testMessageResponse2, "testMessageResponse2"},
        {eMessageTypes::localError, "localError"},
        {eMessageTypes::loginResponse, "loginResponse"},
        {eMessageTypes::getKorvelinDatabaseResponse, "getKorvelinDatabaseResponse"},
        {eMessageTypes::getUserMapResponse, "getUserMapResponse"},
        {eMessageTypes::getKorvelinBuildingByIDResponse, "getKorvelinBuildingByIDResponse"},
        {eMessageTypes::getShopResponse, "getShopResponse"},
        {eMessageTypes::getBuildingInfoByIdResponse, "getBuildingInfoByIdResponse"},
        {eMessageTypes::startConstructionResponse, "startConstructionResponse"},
        {eMessageTypes::abortConstructionResponse, "abortConstructionResponse"},
        {eMessageTypes::speedUpConstructionResponse, "speedUpConstructionResponse"},
        {eMessageTypes::constructionFinishedNotify, "constructionFinishedNotify"},
        {eMessageTypes::userDataChangedNotify, "userDataChangedNotify"},
        {eMessageTypes::getSUGemCountResponse, "getSUGemCountResponse"},
        {eMessageTypes::productsHarvestResponse, "productsHarvestResponse"},
        {eMessageTypes::reachedProductsMilestoneNotify, "reachedProductsMilestoneNotify"},
        {eMessageTypes::changePositionResponse, "changePositionResponse"},
        {eMessageTypes::getListOfAttackerObjectsResponse, "getListOfAttackerObjectsResponse"},
        {eMessageTypes::getDefaultAttackerInfoResponse, "getDefaultAttackerInfoResponse"},
        {eMessageTypes::getUpgradeAttackerInfoResponse, "getUpgradeAttackerInfoResponse"},
        {eMessageTypes::getCurrentArmiesResponse, "getCurrentArmiesResponse"},
        {eMessageTypes::getListOfArmiesResponse, "getListOfArmiesResponse"},
        {eMessageTypes::startTrainingResponse, "startTrainingResponse"},
        {eMessageTypes::trainingFinishedNotify, "trainingFinishedNotify"},
        {eMessageTypes::findOpponentResponse, "findOpponentResponse"},
        {eMessageTypes::getOpponentMapResponse, "getOpponentMapResponse"},
        {eMessageTypes::getArmyResponse, "getArmyResponse"},
        {eMessageTypes::reportAttackStateResponse, "reportAttackStateResponse"},
        {eMessageTypes::startAttackResponse, "startAttackResponse"},
        {eMessageTypes::quitAttackResponse, "quitAttackResponse"},
        {eMessageTypes::endAttackNotify, "endAttackNotify"},
        {eMessageTypes::getTutorialObjectResponse, "getTutorialObjectResponse"},
        {eMessageTypes::getUnitCountInShipsResponse, "getUnitCountInShipsResponse"},
        {eMessageTypes::getRankedUsersResponse, "getRankedUsersResponse"},
        {eMessageTypes::attackFinishedNotify, "attackFinishedNotify"},
        {eMessageTypes::startAttackNotify, "startAttackNotify"},
        {eMessageTypes::setGenderResponse, "setGenderResponse"},
        {eMessageTypes::getListOfQuestsResponse, "getListOfQuestsResponse"},
        {eMessageTypes::setNicknameResponse, "setNicknameResponse"},
        {eMessageTypes::questCompletedNotify, "questCompletedNotify"},
        {eMessageTypes::claimQuestRewardResponse, "claimQuestRewardResponse"},
    }};

    // All members in ascending order of value.
    static const std::array<eMessageTypes, kCount>& MessageTypesArray();
    // The member's name, which is its root key; empty for a value that is no member.
    static constexpr std::string_view Name(eMessageTypes type) {
        // A plain scan is enough here: the message classes call Name in constant expressions to
        // set kRootKey, which leaves no search for run time.
        for (const Member& member : kMembers) {
            if (member.type == type) {
                return member.name;
            }
        }
        return {};
    }
    // The member whose name is exactly key, if any.
    static constexpr std::optional<eMessageTypes> FromName(std::string_view key);
};

namespace response_types_detail {

// The members by the length of their names: FromName compares a key only with the few names of
// its own length. Names are shorter than kMaxLength.
struct NamesByLength {
    // An exclusive limit: the longest name that fits has 63 characters, and start has one entry
    // more so that length 63 also has an end boundary.
    static constexpr std::size_t kMaxLength = 64;
    // The members with names of length n are order[start[n]] up to order[start[n + 1]].
    std::array<std::uint8_t, kMaxLength + 1> start{};
    // Indexes into kMembers, not message numbers: localError is stored as 2, not 11. One byte is
    // enough while kCount stays below 256.
    std::array<std::uint8_t, KResponseMessageTypes::kCount> order{};
};

// Groups the rows by length with one pass over kMembers per length. The shortest names are
// localError (10) and loginResponse (13), followed by three names of 15 characters, so start[10]
// is 0, start[13] is 1, start[15] is 2 and start[16] is 5.
constexpr NamesByLength MakeNamesByLength() {
    NamesByLength table;
    std::size_t next = 0;
    for (std::size_t length = 0; length < NamesByLength::kMaxLength; ++length) {
        table.start[length] = static_cast<std::uint8_t>(next);
        for (std::size_t i = 0; i < KResponseMessageTypes::kCount; ++i) {
            if (KResponseMessageTypes::kMembers[i].name.size() == length) {
                table.order[next++] = static_cast<std::uint8_t>(i);
            }
        }
    }
    // Closes the group of length 63 and at the same time holds the number of names placed, which
    // the assertion below uses.
    table.start[NamesByLength::kMaxLength] = static_cast<std::uint8_t>(next);
    return table;
}

inline constexpr NamesByLength kNamesByLength = MakeNamesByLength();
// A name of 64 or more characters is never reached by the loop over lengths, so the total falls
// short of kCount and the build stops instead of FromName silently missing that name.
static_assert(kNamesByLength.start[NamesByLength::kMaxLength] == KResponseMessageTypes::kCount,
              "a member name is too long for the table");

}  // namespace response_types_detail

constexpr std::optional<KResponseMessageTypes::eMessageTypes> KResponseMessageTypes::FromName(
    std::string_view key) {
    using response_types_detail::kNamesByLength;
    // Keeps the two reads of start in bounds: a key of 63 characters reads start[64], the last
    // entry, and a longer one would read past it.
    if (key.size() >= response_types_detail::NamesByLength::kMaxLength) {
        return std::nullopt;
    }
    const std::size_t end = kNamesByLength.start[key.size() + 1];
    // A key of 15 characters is compared with positions 2 to 4 only. For 14 characters both
    // boundaries are 2, so the loop ends without comparing anything.
    for (std::size_t i = kNamesByLength.start[key.size()]; i < end; ++i) {
        const Member& member = kMembers[kNamesByLength.order[i]];
        if (member.name == key) {
            return member.type;
        }
    }
    return std::nullopt;
}

}  // namespace KorvelinGameComm
