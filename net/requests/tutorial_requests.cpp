/*
 * Renders the tutorial, gender and nickname records as the JSON objects that KRequest::ToString
 * places under their root keys.
 */
#include "net/requests/tutorial_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KGetTutorialObjectRequestJsonTypes::GetTutorialObjectRequest::ToString() const {
    return JsonObjectText().Bool("saveState", m_SaveState).Finish();
}

std::string KSetGenderRequestJsonTypes::SetGenderRequest::ToString() const {
    return JsonObjectText().Int("gender", m_Gender).Finish();
}

std::string KSetNicknameRequestJsonTypes::SetNicknameRequest::ToString() const {
    // Nickname Bo with keepCalm false gives {"nickname":"Bo","keepCalm":0}.
    return JsonObjectText().Text("nickname", m_Nickname).Bool("keepCalm", m_KeepCalm).Finish();
}

}  // namespace KorvelinGameComm
