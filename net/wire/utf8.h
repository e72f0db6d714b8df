#pragma once
// The library's one UTF-8 decoder: what the sequence at a position of a text is. Callers choose
// what an ill-formed sequence becomes (an error, U+FFFD per byte or per maximal prefix).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace KorvelinGameComm {

struct Utf8Sequence {
    // Bytes of the well-formed sequence at the position; 0 when none starts there.
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // Ill-formed: the bytes of its longest beginning that could still have been well formed (at
    // least 1), and whether the text ends inside that beginning.
    std::size_t invalidLength = 0;
    bool truncated = false;
};

// The sequence starting at text[at] (at < text.size()). Well formed means the shortest form
// of a code point up to U+10FFFF that is no surrogate.
Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at);

// The code point as UTF-16 code units appended to out.
void AppendUtf16(std::u16string& out, std::uint32_t codePoint);

}  // namespace KorvelinGameComm
