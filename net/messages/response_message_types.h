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

    static constexpr std::size_t kCount = 42;

    // Each member with its name.
    struct Member {
        eMessageTypes type;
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
        for (const Member& member : kMembers) {
            if (member.type == type) {
                return member.name;
            }
        }
        return {};
    }
    // The member whose name is exactly key, if any.
    static constexpr std::optional<eMessageTypes> FromName(std::string_view key) {
        for (const Member& member : kMembers) {
            if (member.name == key) {
                return member.type;
            }
        }
        return std::nullopt;
    }
};

}  // namespace KorvelinGameComm
