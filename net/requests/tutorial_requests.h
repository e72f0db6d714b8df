#pragma once
// Requests of the tutorial, the dragon's gender and the nickname.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KGetTutorialObjectRequestJsonTypes {

class GetTutorialObjectRequest {
  public:
    bool SaveState() const { return m_SaveState; }
    void SaveState(bool value) { m_SaveState = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    bool m_SaveState = false;
};

}  // namespace KGetTutorialObjectRequestJsonTypes

// GET_TUTORIAL, root key "getTutorialObjectRequest".
class KGetTutorialObjectRequest final
    : public KRequest<KGetTutorialObjectRequestJsonTypes::GetTutorialObjectRequest> {
  public:
    KGetTutorialObjectRequest() : KRequest(GET_TUTORIAL, "getTutorialObjectRequest") {}
    // The copy shares other's record.
    KGetTutorialObjectRequest(const KGetTutorialObjectRequest& other) = default;

    KGetTutorialObjectRequestJsonTypes::GetTutorialObjectRequest& GetTutorialObjectRequest() {
        return record();
    }
    const KGetTutorialObjectRequestJsonTypes::GetTutorialObjectRequest& GetTutorialObjectRequest()
        const {
        return record();
    }
};

namespace KSetGenderRequestJsonTypes {

class SetGenderRequest {
  public:
    std::int32_t Gender() const { return m_Gender; }
    void Gender(std::int32_t value) { m_Gender = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_Gender = 0;
};

}  // namespace KSetGenderRequestJsonTypes

// SET_GENDER, root key "setGenderRequest".
class KSetGenderRequest final : public KRequest<KSetGenderRequestJsonTypes::SetGenderRequest> {
  public:
    KSetGenderRequest() : KRequest(SET_GENDER, "setGenderRequest") {}
    // The copy shares other's record.
    KSetGenderRequest(const KSetGenderRequest& other) = default;

    KSetGenderRequestJsonTypes::SetGenderRequest& SetGenderRequest() { return record(); }
    const KSetGenderRequestJsonTypes::SetGenderRequest& SetGenderRequest() const {
        return record();
    }
};

namespace KSetNicknameRequestJsonTypes {

class SetNicknameRequest {
  public:
    const std::string& Nickname() const { return m_Nickname; }
    void Nickname(std::string value) { m_Nickname = std::move(value); }
    bool KeepCalm() const { return m_KeepCalm; }
    void KeepCalm(bool value) { m_KeepCalm = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_Nickname;
    bool m_KeepCalm = false;
};

}  // namespace KSetNicknameRequestJsonTypes

// SET_NICKNAME, root key "setNicknameRequest".
class KSetNicknameRequest final
    : public KRequest<KSetNicknameRequestJsonTypes::SetNicknameRequest> {
  public:
    KSetNicknameRequest() : KRequest(SET_NICKNAME, "setNicknameRequest") {}
    // The copy shares other's record.
    KSetNicknameRequest(const KSetNicknameRequest& other) = default;

    KSetNicknameRequestJsonTypes::SetNicknameRequest& SetNicknameRequest() { return record(); }
    const KSetNicknameRequestJsonTypes::SetNicknameRequest& SetNicknameRequest() const {
        return record();
    }
};

}  // namespace KorvelinGameComm
