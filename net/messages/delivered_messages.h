#pragma once
// Every class of message the library hands to the game through its message event: the answers
// of the session layer, the local error made for an unknown root key, and the received JSON
// messages. The game's dispatch table is checked against this list.
#include "net/messages/local_error.h"
#include "net/messages/message_list.h"
#include "net/messages/received_messages.h"
#include "net/protocol/session_responses.h"

namespace KorvelinGameComm {

using SessionMessages = MessageList<CreateSessionResponse, ReconnectResponse>;
using DeliveredMessages =
    JoinMessageLists<SessionMessages, MessageList<LocalError>, ReceivedMessages>;

static_assert(kindsAreUnique(DeliveredMessages{}), "two delivered messages carry one number");

}  // namespace KorvelinGameComm
