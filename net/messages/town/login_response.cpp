/*
 * Turns the JSON answer to a log-in into an immutable message, handing the same JSON to the base
 * class before reading its own fields.
 */
#include "net/messages/town/login_response.h"

namespace KorvelinGameComm::protocol::messages::generic::login {

KLoginResponse::KLoginResponse(const JsonValue& json)
    : KResponseMessage(kKind, json),
      Nickname(json.readString("nickname")),
      Email(json.readString("email")),
      Password(json.readString("password")),
      AttackEndTime(json.readTime("attackEndTime")),
      TutorialInProgress(json.readBool("tutorialInProgress")) {}

}  // namespace KorvelinGameComm::protocol::messages::generic::login
