#pragma once
// The town side's received messages, one class per line; the registry makes one factory for
// each (net/messages/response_registry.h).
#include "net/messages/message_list.h"
#include "net/messages/town/town_messages.h"

namespace KorvelinGameComm {

namespace town_messages {
namespace g = protocol::messages::generic;

// clang-format off
using TownMessages = MessageList<
    g::login::KLoginResponse,
    g::getdatabase::KGetKorvelinDatabaseResponse,
    g::getusermap::KGetUserMapResponse,
    g::getdatabase::KGetKorvelinBuildingByIDResponse,
    g::getshop::KGetShopResponse,
    g::getdatabase::KGetBuildingInfoByIdResponse,
    g::construction::KStartConstructionResponse,
    g::construction::KAbortConstructionResponse,
    g::construction::KSpeedUpConstructionResponse,
    g::notification::KConstructionFinishedNotify,
    g::notification::KUserDataChangedNotify,
    g::construction::KGetSUGemCountResponse,
    g::construction::KProductsHarvestResponse,
    g::notification::KReachedProductsMilestoneNotify,
    g::getusermap::KChangePositionResponse,
    g::tutorial::KGetTutorialObjectResponse,
    g::getusermap::KGetRankedUsersResponse,
    g::tutorial::KSetGenderResponse,
    g::getusermap::KGetListOfQuestsResponse,
    g::tutorial::KSetNicknameResponse,
    g::notification::KQuestCompletedNotify,
    g::getusermap::KClaimQuestRewardResponse>;
// clang-format on

}  // namespace town_messages

using town_messages::TownMessages;

}  // namespace KorvelinGameComm
