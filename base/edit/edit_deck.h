#pragma once
// The editor's deck as plain values: which building kinds a map may still place, at which
// level and how many, for a new map and for an opened one. SceneEdit shows each entry as a
// UIEditItem; the rules live here so they can be checked (and fuzzed) without a scene.
//
// Kinds are numbered 0 to n - 1 (0 the town hall, 1 the builder's hut); an id may have no kind.
// Town-hall levels are range-checked before they index a kind's MaxCount: a new map reads the
// entry at TownHallLevel - 1, an opened map the entry at TownHallLevel, and an index past the
// table allows none.
//
// Free of the game layer (engine only), so the fuzz target builds it from this source.
#include <optional>
#include <string>
#include <vector>

#include "base/edit/map_file.h"

namespace edit {

inline constexpr int kTownHallId = 0;
inline constexpr int kBuilderHutId = 1;
// No kind in the game has more levels than this; a town-hall level above it is not one.
inline constexpr int kTownHallLevelCap = 100;

struct DeckKind {
    int id = 0;
    // TownHallLevelRequired of each definition level, level 1 first.
    std::vector<int> townHallRequired;
    // Entry i: how many may stand at town-hall level i; none when no limits are known.
    std::optional<std::vector<int>> maxCount;

    // How many definition levels the town hall allows (requirement at most townLevel).
    int levelsAllowed(int townLevel) const;
    // The highest 1-based level whose requirement is at most townLevel; 1 when none does.
    int maxLevelByTownLevel(int townLevel) const;
    // The MaxCount entry at index, 0 when there are no limits or index is outside the table.
    int maxCountAt(int index) const;
};

// Kinds by id: entry i is the kind of id i, or none.
using DeckKinds = std::vector<std::optional<DeckKind>>;

struct DeckEntry {
    int type = 0;
    int levelMax = 0;
    int level = 0;
    int countStart = 0;
    int count = 0;
    bool operator==(const DeckEntry&) const = default;
};

using Deck = std::vector<DeckEntry>;

// Whether level is a town-hall level the kinds know: 1 to the town hall's number of levels
// (kTownHallLevelCap when its levels are not known).
bool IsTownHallLevel(const DeckKinds& kinds, int level);

// The first entry of type at level (-1: any level); nullptr when none matches.
DeckEntry* FindEntry(Deck& deck, int type, int level);

// The full deck of a new map at a town-hall level (IsTownHallLevel): the town hall at that
// level once, two builder's huts at level 1, every other kind at the levels the town hall allows
// with its MaxCount at index level - 1, left out when that is 0.
Deck NewMapDeck(const DeckKinds& kinds, int townHallLevel);

struct OpenedMap {
    bool ok = false;
    std::string error;
    int townHallLevel = 1;
    Deck deck;
};

// The deck and town-hall level of an opened map, starting from an empty deck at
// currentTownHallLevel. With countByTownHall a town-hall Building (re)builds the full deck of its
// level (MaxCount at index level, five builder's huts, every kind at its highest allowed level)
// and every Building then takes one from the first entry of its type (a type without an entry
// is skipped). Without it each Building adds to the entry of its type and level (count 0).
// A town-hall level that is not one (IsTownHallLevel) fails the whole map.
OpenedMap OpenMapDeck(const MapFile& map, const DeckKinds& kinds, bool countByTownHall,
                      int currentTownHallLevel);

}  // namespace edit
