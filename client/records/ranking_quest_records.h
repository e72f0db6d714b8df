#pragma once
// The ranking and quest-list answers as the screens get them.
#include "client/player/published.h"
#include "net/messages/town/quest_responses.h"
#include "net/messages/town/ranked_users_response.h"

struct KRankedUsers {
    using UserData = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetRankedUsersResponseJsonTypes::UserData;
    SharedList<UserData> users = emptyList<UserData>();
};

struct KQuestData {
    using MainQuest = KorvelinGameComm::protocol::messages::generic::getusermap::
        KGetListOfQuestsResponseJsonTypes::MainQuest;
    // Empty (never null) when the answer carried no quest list.
    SharedList<MainQuest> l_mainQuests = emptyList<MainQuest>();
};
