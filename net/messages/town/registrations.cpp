#include "net/messages/response_registry.h"

namespace KorvelinGameComm {

void registerTownMessages(ResponseMessageList& list) {
    (void)list;
}

}  // namespace KorvelinGameComm
