/*
 * Copies text sequence by sequence, with Utf8SequenceAt deciding what is valid.
 */
#include "client/comm/utf8_text.h"

#include <cstddef>

#include "net/wire/utf8.h"

std::string ReadBackAsUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = KorvelinGameComm::Utf8SequenceAt(text, i).length;
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a valid sequence right behind it survives.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}
