#pragma once
// AStarTile: one cell of a base's path grid (a plain value owned by BEAStar, not a scene
// component). `type` and `type2` are blocking values: 0 walkable, anything else blocked. The
// grid under buildings writes `type` only; SetType writes both.

struct AStarTile {
    AStarTile() = default;
    AStarTile(int column, int row) : x(column), y(row) {}

    // Writes both blocking values.
    void SetType(int value) {
        type = value;
        type2 = value;
    }
    // Clears the search state; with SetBlank the blocking values too.
    void Reset(bool SetBlank) {
        parent = nullptr;
        open = -1;
        g = 0;
        h = -1;
        f = 0;
        if (SetBlank)
            SetType(0);
    }
    bool Walkable() const { return type == 0 && type2 == 0; }

    int x = 0;
    int y = 0;
    int type = 0;
    int type2 = 0;
    // The cell the last search reached this one from (a cell of the same grid), or none.
    AStarTile* parent = nullptr;
    // -1 not yet reached, 1 on the open list, 0 closed.
    int open = -1;
    int g = 0;
    int h = -1;
    int f = 0;
};
