/*
 * Keeps the start-up settings in one process-wide object and supplies small text helpers for
 * identities, names and country codes.
 */
#include "client/startup/startup_settings.h"

#include "client/comm/utf8_text.h"

StartupSettings& StartupSettings::current() {
    static StartupSettings settings;
    return settings;
}

std::string MaskIdentity(const std::string& id) {
    if (id.size() <= 4)
        return "****";
    return "****" + id.substr(id.size() - 4);
}

std::string FirstCharacters(const std::string& text, std::size_t count) {
    const std::string valid = ReadBackAsUtf8(text);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        // Bytes of the form 10xxxxxx continue a character, so only the others count: for "äbc" and
        // a count of 2 the cut falls at byte 3, before the c.
        if ((byte & 0xC0U) != 0x80U) {
            if (chars == count)
                return valid.substr(0, i);
            ++chars;
        }
    }
    return valid;
}

bool IsCountryCode(const std::string& code) {
    if (code.size() != 2)
        return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}
