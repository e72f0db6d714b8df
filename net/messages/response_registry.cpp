#include "net/messages/response_registry.h"

namespace KorvelinGameComm {

ResponseMessageList BuildResponseMessageList() {
    ResponseMessageList list;
    registerTownMessages(list);
    registerBattleMessages(list);
    return list;
}

}  // namespace KorvelinGameComm
