/*
 * Works out which building kinds the editor's deck offers, at which level and in what number.
 * DeckKind answers questions about one kind's tables; NewMapDeck walks the kinds and OpenMapDeck
 * the map's buildings, and both turn those answers into entries through add. A town-hall level
 * passes IsTownHallLevel before either uses it to build entries. The functions keep no state, so a
 * result depends on the arguments alone.
 */
#include "base/edit/edit_deck.h"

namespace edit {

// Counts matching entries wherever they stand, while maxLevelByTownLevel takes the last matching
// position. For requirements {1, 4, 2} at town level 2 this gives 2 and the other gives 3.
int DeckKind::levelsAllowed(int townLevel) const {
    int n = 0;
    for (int required : townHallRequired)
        if (required <= townLevel)
            ++n;
    return n;
}

int DeckKind::maxLevelByTownLevel(int townLevel) const {
    int best = 1;
    for (std::size_t i = 0; i < townHallRequired.size(); ++i)
        if (townHallRequired[i] <= townLevel)
            best = static_cast<int>(i) + 1;
    return best;
}

int DeckKind::maxCountAt(int index) const {
    // A negative index is ruled out before the cast to size_t, where it would become a huge one.
    if (!maxCount || index < 0 || index >= static_cast<int>(maxCount->size()))
        return 0;
    return (*maxCount)[static_cast<std::size_t>(index)];
}

bool IsTownHallLevel(const DeckKinds& kinds, int level) {
    int top = kTownHallLevelCap;
    if (!kinds.empty() && kinds[kTownHallId] && !kinds[kTownHallId]->townHallRequired.empty())
        top = static_cast<int>(kinds[kTownHallId]->townHallRequired.size());
    return level >= 1 && level <= top;
}

DeckEntry* FindEntry(Deck& deck, int type, int level) {
    for (DeckEntry& entry : deck)
        if (entry.type == type && (level == -1 || entry.level == level))
            return &entry;
    return nullptr;
}

namespace {

void add(Deck& deck, int type, int level, int count) {
    deck.push_back({type, level, level, count, count});
}

// The deck an opened map starts from when its town hall names the level.
Deck openedDeck(const DeckKinds& kinds, int level) {
    Deck deck;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!kinds[i])
            continue;
        const DeckKind& kind = *kinds[i];
        const int id = static_cast<int>(i);
        if (id == kTownHallId)
            add(deck, id, level, 1);
        else
            add(deck, id, kind.maxLevelByTownLevel(level),
                id == kBuilderHutId ? 5 : kind.maxCountAt(level));
    }
    return deck;
}

}  // namespace

Deck NewMapDeck(const DeckKinds& kinds, int townHallLevel) {
    Deck deck;
    if (!IsTownHallLevel(kinds, townHallLevel))
        return deck;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!kinds[i])
            continue;
        const int id = static_cast<int>(i);
        if (id == kTownHallId) {
            add(deck, id, townHallLevel, 1);
        } else if (id == kBuilderHutId) {
            add(deck, id, 1, 2);
        } else {
            const int count = kinds[i]->maxCountAt(townHallLevel - 1);
            if (count > 0)
                add(deck, id, kinds[i]->levelsAllowed(townHallLevel), count);
        }
    }
    return deck;
}

OpenedMap OpenMapDeck(const MapFile& map, const DeckKinds& kinds, bool countByTownHall,
                      int currentTownHallLevel) {
    OpenedMap opened;
    opened.townHallLevel = currentTownHallLevel;
    for (const MapBuilding& b : map.Buildings) {
        if (b.Type == kTownHallId) {
            if (!IsTownHallLevel(kinds, b.Level)) {
                opened.error = "town hall level " + std::to_string(b.Level) + " is out of range";
                // An earlier town hall in the map may already have built a deck, so a failure
                // hands back none.
                opened.deck.clear();
                return opened;
            }
            opened.townHallLevel = b.Level;
            // A later town hall replaces the deck of an earlier one.
            if (countByTownHall)
                opened.deck = openedDeck(kinds, b.Level);
        }
        if (countByTownHall) {
            // The town hall comes through here as well, so its fresh entry drops from 1 to 0.
            if (DeckEntry* entry = FindEntry(opened.deck, b.Type, -1))
                --entry->count;
            continue;
        }
        // Two buildings of type 5 and level 3 give one entry: the first adds it with countStart 1,
        // the second raises that to 2, and count is 0 after each.
        DeckEntry* entry = FindEntry(opened.deck, b.Type, b.Level);
        if (!entry) {
            add(opened.deck, b.Type, b.Level, 1);
            // add may reallocate the vector, so the pointer is taken afterwards.
            entry = &opened.deck.back();
        } else {
            ++entry->countStart;
        }
        entry->count = 0;
    }
    opened.ok = true;
    return opened;
}

}  // namespace edit
