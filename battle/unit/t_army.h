#pragma once
// TArmy: the stats of a unit spawned without server data (the town's tutorial raid fills one);
// the same fields as the server's army record.
#include <string>

struct TArmy {
    int Id = 0;
    std::string UniqueId;
    int Health = 0;
    float Heal = 0.0f;
    float Damage = 0.0f;
    std::string Name;
    int Lvl = 0;
    int OverTimeDmg = 0;
};
