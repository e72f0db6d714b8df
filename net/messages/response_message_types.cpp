#include "net/messages/response_message_types.h"

#include <utility>

namespace KorvelinGameComm {

namespace {

using T = KResponseMessageTypes::eMessageTypes;

constexpr std::array<std::pair<T, std::string_view>, KResponseMessageTypes::kCount> kMembers{{
    {T::testMessageResponse, "testMessageResponse"},
    {T::testMessageResponse2, "testMessageResponse2"},
    {T::localError, "localError"},
    {T::loginResponse, "loginResponse"},
    {T::getKorvelinDatabaseResponse, "getKorvelinDatabaseResponse"},
    {T::getUserMapResponse, "getUserMapResponse"},
    {T::getKorvelinBuildingByIDResponse, "getKorvelinBuildingByIDResponse"},
    {T::getShopResponse, "getShopResponse"},
    {T::getBuildingInfoByIdResponse, "getBuildingInfoByIdResponse"},
    {T::startConstructionResponse, "startConstructionResponse"},
    {T::abortConstructionResponse, "abortConstructionResponse"},
    {T::speedUpConstructionResponse, "speedUpConstructionResponse"},
    {T::constructionFinishedNotify, "constructionFinishedNotify"},
    {T::userDataChangedNotify, "userDataChangedNotify"},
    {T::getSUGemCountResponse, "getSUGemCountResponse"},
    {T::productsHarvestResponse, "productsHarvestResponse"},
    {T::reachedProductsMilestoneNotify, "reachedProductsMilestoneNotify"},
    {T::changePositionResponse, "changePositionResponse"},
    {T::getListOfAttackerObjectsResponse, "getListOfAttackerObjectsResponse"},
    {T::getDefaultAttackerInfoResponse, "getDefaultAttackerInfoResponse"},
    {T::getUpgradeAttackerInfoResponse, "getUpgradeAttackerInfoResponse"},
    {T::getCurrentArmiesResponse, "getCurrentArmiesResponse"},
    {T::getListOfArmiesResponse, "getListOfArmiesResponse"},
    {T::startTrainingResponse, "startTrainingResponse"},
    {T::trainingFinishedNotify, "trainingFinishedNotify"},
    {T::findOpponentResponse, "findOpponentResponse"},
    {T::getOpponentMapResponse, "getOpponentMapResponse"},
    {T::getArmyResponse, "getArmyResponse"},
    {T::reportAttackStateResponse, "reportAttackStateResponse"},
    {T::startAttackResponse, "startAttackResponse"},
    {T::quitAttackResponse, "quitAttackResponse"},
    {T::endAttackNotify, "endAttackNotify"},
    {T::getTutorialObjectResponse, "getTutorialObjectResponse"},
    {T::getUnitCountInShipsResponse, "getUnitCountInShipsResponse"},
    {T::getRankedUsersResponse, "getRankedUsersResponse"},
    {T::attackFinishedNotify, "attackFinishedNotify"},
    {T::startAttackNotify, "startAttackNotify"},
    {T::setGenderResponse, "setGenderResponse"},
    {T::getListOfQuestsResponse, "getListOfQuestsResponse"},
    {T::setNicknameResponse, "setNicknameResponse"},
    {T::questCompletedNotify, "questCompletedNotify"},
    {T::claimQuestRewardResponse, "claimQuestRewardResponse"},
}};

}  // namespace

const std::array<T, KResponseMessageTypes::kCount>& KResponseMessageTypes::MessageTypesArray() {
    static const std::array<T, kCount> members = [] {
        std::array<T, kCount> values{};
        for (std::size_t i = 0; i < kCount; ++i) {
            values[i] = kMembers[i].first;
        }
        return values;
    }();
    return members;
}

std::string_view KResponseMessageTypes::Name(eMessageTypes type) {
    for (const auto& [member, name] : kMembers) {
        if (member == type) {
            return name;
        }
    }
    return {};
}

std::optional<T> KResponseMessageTypes::FromName(std::string_view key) {
    for (const auto& [member, name] : kMembers) {
        if (name == key) {
            return member;
        }
    }
    return std::nullopt;
}

}  // namespace KorvelinGameComm
