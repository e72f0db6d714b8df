// Feeds arbitrary bytes to the hardened XML reader and walks whatever it accepts, the way the
// map editor reads a map file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/files/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = engine::files::ParseXml(text, 64 * 1024);
    if (!result)
        return 0;
    long sum = 0;
    for (pugi::xml_node n : result.root().children()) {
        sum += n.attribute("value").as_int();
        sum += n.attribute("Type").as_int() + n.attribute("Level").as_int();
    }
    return sum == 42 ? 0 : 0;
}
