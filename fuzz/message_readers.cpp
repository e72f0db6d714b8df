// JSON text through every registered message reader: the input is parsed as the value under a
// root key and handed to each factory of the registry in turn. No reader may crash or throw,
// whatever the shape of the values (wrong types, huge numbers, deep nesting, bad UTF-8); text
// that is no JSON is refused by the reader layer itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "net/messages/json_reader.h"
#include "net/messages/response_registry.h"

using namespace KorvelinGameComm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ResponseMessageList registry = BuildResponseMessageList();
    static JsonDocument document;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string text;
    text.reserve(size + 8);
    text += "{\"m\":";
    text += input;
    text += '}';
    if (!document.parse(text)) {
        return 0;
    }
    const JsonValue root = document.root();
    for (const auto& [type, factory] : registry) {
        const KMessagePtr message = factory(ResponsePair{"m", root});
        if (!message || message->MESSAGETYPE != type) {
            __builtin_trap();
        }
    }
    return 0;
}
