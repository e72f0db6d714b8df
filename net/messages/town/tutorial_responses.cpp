/*
 * Builds three tutorial answers from received JSON. Each constructor passes its own kKind and the
 * JSON to KResponseMessage and then reads its const fields by key, so a message cannot change once
 * it is built.
 */
#include "net/messages/town/tutorial_responses.h"

namespace KorvelinGameComm::protocol::messages::generic::tutorial {

// The key strings must match the spelling the server sends, letter for letter.
KGetTutorialObjectResponse::KGetTutorialObjectResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      CurrentState(json.readInt("currentState")),
      Professor(json.readInt("professor")),
      ArrowPlace(json.readInt("arrowPlace")),
      HelpText(json.readString("helpText")),
      ButtonName(json.readString("buttonName")),
      CanShowCharacterSelector(json.readBool("canShowCharacterSelector")),
      ShowAttackOnUserMap(json.readBool("showAttackOnUserMap")),
      ShowNameSelector(json.readBool("showNameSelector")) {}

KSetGenderResponse::KSetGenderResponse(const JsonValue& json)
    : KResponseMessage(kKind, json), Gender(json.readInt("gender")) {}

KSetNicknameResponse::KSetNicknameResponse(const JsonValue& json)
    : KResponseMessage(kKind, json), Nickname(json.readString("nickname")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::tutorial
