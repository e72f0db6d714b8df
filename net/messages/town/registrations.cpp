/*
 * Enters the town side's messages in the response registry, pairing each class with its message
 * type. One function does it all, filling the list its caller passes in. TownMessages in
 * town_message_list.h names the same classes in the same order, so a new message goes into both to
 * keep them alike.
 */
#include "net/messages/response_registry.h"
#include "net/messages/town/town_messages.h"

namespace KorvelinGameComm {

// The aliases T and g are local to the function, so these short names don't reach the rest of the
// namespace.
void registerTownMessages(ResponseMessageList& list) {
    using T = KResponseMessageTypes::eMessageTypes;
    namespace g = protocol::messages::generic;
    // The type given here matches the kKind that KLoginResponse declares and passes to its base,
    // so the registered type and the one the built message reports agree.
    AddResponseMessage<g::login::KLoginResponse>(list, T::loginResponse);
    AddResponseMessage<g::getdatabase::KGetKorvelinDatabaseResponse>(
        list, T::getKorvelinDatabaseResponse);
    AddResponseMessage<g::getusermap::KGetUserMapResponse>(list, T::getUserMapResponse);
    AddResponseMessage<g::getdatabase::KGetKorvelinBuildingByIDResponse>(
        list, T::getKorvelinBuildingByIDResponse);
    AddResponseMessage<g::getshop::KGetShopResponse>(list, T::getShopResponse);
    // Easily confused with the building-by-ID answer registered just above: the names nearly
    // match, but the class and the type both differ.
    AddResponseMessage<g::getdatabase::KGetBuildingInfoByIdResponse>(
        list, T::getBuildingInfoByIdResponse);
    AddResponseMessage<g::construction::KStartConstructionResponse>(list,
                                                                    T::startConstructionResponse);
    AddResponseMessage<g::construction::KAbortConstructionResponse>(list,
                                                                    T::abortConstructionResponse);
    AddResponseMessage<g::construction::KSpeedUpConstructionResponse>(
        list, T::speedUpConstructionResponse);
    // Notifications are registered by the same call as answers, although this class derives from
    // KMessage and not from KResponseMessage.
    AddResponseMessage<g::notification::KConstructionFinishedNotify>(list,
                                                                     T::constructionFinishedNotify);
    AddResponseMessage<g::notification::KUserDataChangedNotify>(list, T::userDataChangedNotify);
    AddResponseMessage<g::construction::KGetSUGemCountResponse>(list, T::getSUGemCountResponse);
    AddResponseMessage<g::construction::KProductsHarvestResponse>(list, T::productsHarvestResponse);
    AddResponseMessage<g::notification::KReachedProductsMilestoneNotify>(
        list, T::reachedProductsMilestoneNotify);
    AddResponseMessage<g::getusermap::KChangePositionResponse>(list, T::changePositionResponse);
    AddResponseMessage<g::tutorial::KGetTutorialObjectResponse>(list, T::getTutorialObjectResponse);
    AddResponseMessage<g::getusermap::KGetRankedUsersResponse>(list, T::getRankedUsersResponse);
    AddResponseMessage<g::tutorial::KSetGenderResponse>(list, T::setGenderResponse);
    AddResponseMessage<g::getusermap::KGetListOfQuestsResponse>(list, T::getListOfQuestsResponse);
    AddResponseMessage<g::tutorial::KSetNicknameResponse>(list, T::setNicknameResponse);
    AddResponseMessage<g::notification::KQuestCompletedNotify>(list, T::questCompletedNotify);
    AddResponseMessage<g::getusermap::KClaimQuestRewardResponse>(list, T::claimQuestRewardResponse);
}

}  // namespace KorvelinGameComm
