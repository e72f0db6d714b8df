#include "net/messages/response_registry.h"

namespace KorvelinGameComm {

void registerBattleMessages(ResponseMessageList& list) {
    (void)list;
}

}  // namespace KorvelinGameComm
