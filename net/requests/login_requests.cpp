/*
 * Renders the log-in record as the JSON object that KRequest::ToString places under the root key
 * "loginRequest".
 */
#include "net/requests/login_requests.h"

#include "net/requests/json_text.h"

namespace KorvelinGameComm {

std::string KLoginRequestJsonTypes::LoginRequest::ToString() const {
    // The call order fixes the field order; unset texts are still written, as "".
    return JsonObjectText()
        .Text("mail", m_Mail)
        .Text("password", m_Password)
        .UInt("clientTimestamp", m_ClientTimestamp)
        .Text("loginName", m_LoginName)
        .Text("loginId", m_LoginId)
        .Int("deviceType", m_DeviceType)
        .Text("countryId", m_CountryId)
        .Int("appBuildVersion", m_AppBuildVersion)
        .Finish();
}

}  // namespace KorvelinGameComm
