/*
 * Builds a locally made error message whose description is looked up from its code once, at
 * construction.
 */
#include "net/messages/local_error.h"

#include "net/messages/response_message_types.h"

namespace KorvelinGameComm {

std::string ErrorTable::GetDescription(ErrorCode enumerationValue) {
    switch (enumerationValue) {
        case ErrorCode::UNK_MESSAGE:
            return "Unknown message from the server!";
    }
    // A code without a case above yields its number as decimal text, so 7 gives "7".
    return std::to_string(static_cast<std::int32_t>(enumerationValue));
}

LocalError::LocalError(ErrorTable::ErrorCode code)
    : KMessage(static_cast<std::int32_t>(kKind)),
      errorCode(code),
      errorDescription(ErrorTable::GetDescription(code)) {}

}  // namespace KorvelinGameComm
