#pragma once
// Text turned into the platform's default encoding (UTF-8 here) and read back as UTF-8: valid
// sequences stay as they are, every byte that does not start a valid sequence becomes U+FFFD,
// so the nickname request always carries well-formed text.
#include <string>
#include <string_view>

std::string ReadBackAsUtf8(std::string_view text);
