// Feeds arbitrary bytes to the map editor's reading of a map file: the XML checks, the header
// and Building elements, and the deck built from them in both counting modes, against a small
// fixed set of building kinds. The first bytes also go through the name and number checks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/edit/edit_deck.h"
#include "base/edit/map_file.h"

namespace {

edit::DeckKinds kinds() {
    edit::DeckKinds k(6);
    k[0] = edit::DeckKind{0, {1, 1, 2, 3, 4}, std::vector<int>{1, 1, 1, 1, 1}};
    k[1] = edit::DeckKind{1, {1}, std::vector<int>{5, 5}};
    k[2] = edit::DeckKind{2, {1, 2, 3}, std::vector<int>{0, 25, 50, 75}};
    k[3] = edit::DeckKind{3, {1, 3}, std::nullopt};
    // id 4 has no kind
    k[5] = edit::DeckKind{5, {}, std::vector<int>{2, 3}};
    return k;
}

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view head = text.substr(0, 40);
    if (edit::IsValidMapName(head))
        check(head.find('/') == std::string_view::npos && head != "..");
    (void)edit::ParseMapInteger(head);
    (void)edit::ParseMapNumber(head);

    const edit::MapRead read = edit::ReadMapText(text);
    if (!read)
        return 0;
    static const edit::DeckKinds table = kinds();
    for (bool byTownHall : {true, false}) {
        const edit::OpenedMap opened = edit::OpenMapDeck(read.map, table, byTownHall, 1);
        if (!opened.ok)
            continue;
        check(edit::IsTownHallLevel(table, opened.townHallLevel) || opened.townHallLevel == 1);
        for (const edit::DeckEntry& entry : opened.deck) {
            if (byTownHall)
                check(entry.type >= 0 && entry.type < static_cast<int>(table.size()) &&
                      table[static_cast<std::size_t>(entry.type)].has_value());
            else
                check(entry.count == 0 && entry.countStart >= 1);
        }
        const edit::Deck fresh = edit::NewMapDeck(table, opened.townHallLevel);
        for (const edit::DeckEntry& entry : fresh)
            check(entry.count == entry.countStart && entry.count > 0);
    }
    return 0;
}
