#pragma once
// Five resource amounts: gold, wood, stone, iron and gems. The building class of the game
// names it Building::sResources.

struct BuildingResources {
    int GOLD = 0;
    int WOOD = 0;
    int STONE = 0;
    int IRON = 0;
    int GEM = 0;

    void initResource(int gold, int wood, int stone, int iron, int gem) {
        GOLD = gold;
        WOOD = wood;
        STONE = stone;
        IRON = iron;
        GEM = gem;
    }
};
