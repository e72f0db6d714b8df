#pragma once
// The log-in request.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KLoginRequestJsonTypes {

class LoginRequest {
  public:
    const std::string& Mail() const { return m_Mail; }
    void Mail(std::string value) { m_Mail = std::move(value); }
    const std::string& Password() const { return m_Password; }
    void Password(std::string value) { m_Password = std::move(value); }
    // Seconds since the start of 1970 in the device's local time, as the game computes it.
    std::uint64_t ClientTimestamp() const { return m_ClientTimestamp; }
    void ClientTimestamp(std::uint64_t value) { m_ClientTimestamp = value; }
    const std::string& LoginName() const { return m_LoginName; }
    void LoginName(std::string value) { m_LoginName = std::move(value); }
    const std::string& LoginId() const { return m_LoginId; }
    void LoginId(std::string value) { m_LoginId = std::move(value); }
    std::int32_t DeviceType() const { return m_DeviceType; }
    void DeviceType(std::int32_t value) { m_DeviceType = value; }
    const std::string& CountryId() const { return m_CountryId; }
    void CountryId(std::string value) { m_CountryId = std::move(value); }
    std::int32_t AppBuildVersion() const { return m_AppBuildVersion; }
    void AppBuildVersion(std::int32_t value) { m_AppBuildVersion = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_Mail;
    std::string m_Password;
    std::uint64_t m_ClientTimestamp = 0;
    std::string m_LoginName;
    std::string m_LoginId;
    std::int32_t m_DeviceType = 0;
    std::string m_CountryId;
    std::int32_t m_AppBuildVersion = 0;
};

}  // namespace KLoginRequestJsonTypes

// LOGIN_REQ, root key "loginRequest".
class KLoginRequest final : public KRequest<KLoginRequestJsonTypes::LoginRequest> {
  public:
    KLoginRequest() : KRequest(LOGIN_REQ, "loginRequest") {}
    // The copy shares other's record.
    KLoginRequest(const KLoginRequest& other) = default;

    KLoginRequestJsonTypes::LoginRequest& LoginRequest() { return record(); }
    const KLoginRequestJsonTypes::LoginRequest& LoginRequest() const { return record(); }
};

}  // namespace KorvelinGameComm
