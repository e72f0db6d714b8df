/*
 * Classifies one UTF-8 sequence and writes code points as UTF-16: the lead byte fixes the length
 * and the second byte's range, then each continuation byte adds six bits until the sequence is
 * complete or breaks off.
 */
#include "net/wire/utf8.h"

namespace KorvelinGameComm {

Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    Utf8Sequence s;
    if (lead < 0x80) {
        s.length = 1;
        s.codePoint = lead;
        return s;
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        s.invalidLength = 1;
        return s;
    }
    std::size_t valid = 1;
    while (valid < length && at + valid < text.size()) {
        const unsigned char next = byte(valid);
        const bool ok = valid == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!ok)
            break;
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
        ++valid;
    }
    if (valid == length) {
        s.length = length;
        s.codePoint = codePoint;
        return s;
    }
    s.invalidLength = valid;
    // E2 82 at the end of the text gives invalidLength 2 and truncated; E2 followed by 'A' gives 1
    // and not truncated.
    s.truncated = at + valid == text.size();
    return s;
}

void AppendUtf16(std::u16string& out, std::uint32_t codePoint) {
    if (codePoint >= 0x10000) {
        codePoint -= 0x10000;
        // 0x1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
        out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(codePoint));
    }
}

}  // namespace KorvelinGameComm
