/*
 * Keeps the values of the nine unit kinds in one table, built on first use, and derives from a row
 * or an id the resource paths and clip names that go with it. Template registration walks the
 * whole table, while Find turns an id into a position in it, so the ids must stay consecutive and
 * in row order.
 */
#include "battle/unit/unit_kinds.h"

namespace unit_kinds {

namespace {

namespace at = unit_attack;

// The id doubles as eu_type, and the turning speed is the same for each kind. The six floats are
// told apart by position alone, so two swapped values still compile.
UnitKind row(int id, const char* name, int attackType, float range, float rangeStart, float delay,
             float shootSpeed, float rangeToHit, bool rotToEnemy, float moveSpeed,
             TargetType prefer, MovType mov) {
    UnitKind k;
    k.id = id;
    k.name = name;
    k.eu_type = id;
    k.attackType = attackType;
    k.f_rangeToShoot = range;
    k.f_rangeStartToShoot = rangeStart;
    k.f_shootDelay = delay;
    k.f_shootSpeed = shootSpeed;
    k.f_rangeToHit = rangeToHit;
    k.b_rotProjToEnemy = rotToEnemy;
    k.moveSpeed = moveSpeed;
    k.rotateSpeed = 5.0f;
    k.ePreferType = prefer;
    k.eMovType = mov;
    return k;
}

constexpr TargetType kB = TargetType::Building;
constexpr MovType kG = MovType::Ground;
constexpr MovType kA = MovType::Air;

}  // namespace

// Row n - 1 must hold id n. A row left out would still compile and leave a default UnitKind with
// id 0 at the end.
const std::array<UnitKind, 9>& All() {
    // id, name, attack, range, outer range, delay, shot speed, hit distance, turn shot,
    // walk speed, preference, movement
    static const std::array<UnitKind, 9> rows = {
        row(1, "Archer", at::eAT_SINGLE, 4.5f, 5.5f, 1.0f, 12.0f, 0.3f, true, 2.4f, kB, kG),
        row(2, "HeavyBandit", at::eAT_RAPID, 3.5f, 6.0f, 0.25f, 14.0f, 0.3f, true, 2.0f, kB, kG),
        row(3, "Rocket", at::eAT_ROCKET, 6.0f, 7.0f, 2.5f, 8.0f, 0.4f, true, 1.8f, kB, kG),
        row(4, "Warrior", at::eAT_HIT, 0.8f, 1.0f, 1.0f, 0.0f, 0.5f, false, 2.8f, kB, kG),
        row(5, "Elephant", at::eAT_CANNONBALL, 1.2f, 1.5f, 2.0f, 6.0f, 0.5f, false, 1.5f, kB, kG),
        row(6, "Healer", at::eAT_HEAL, 2.5f, 3.0f, 1.0f, 0.0f, 0.0f, false, 2.2f, TargetType::UNIT,
            kG),
        row(7, "Bomber", at::eAT_CANNONBALL, 2.5f, 3.0f, 1.5f, 5.0f, 0.6f, false, 2.6f, kB, kA),
        row(8, "Centaur", at::eAT_SINGLE, 4.0f, 5.0f, 0.8f, 12.0f, 0.3f, true, 3.2f, kB, kG),
        row(9, "Wizzard", at::eAT_LASER, 3.5f, 4.5f, 1.2f, 20.0f, 0.3f, false, 2.2f, kB, kG),
    };
    return rows;
}

std::optional<UnitKind> Find(int id) {
    if (id < kFirst || id > kLast)
        return std::nullopt;
    // Id 1 reads index 0 and id 9 index 8. The caller gets a copy, so changing it leaves the table
    // alone.
    return All()[static_cast<std::size_t>(id - kFirst)];
}

std::string TemplatePath(int id) {
    const std::string n = std::to_string(id);
    return "Prefabs/Army/" + n + "/" + n;
}

std::string IdleClip(const UnitKind& kind) {
    return std::string(kind.name) + "_idle";
}
std::string MoveClip(const UnitKind& kind) {
    return std::string(kind.name) + "_move";
}
std::string AttackClip(const UnitKind& kind) {
    return std::string(kind.name) + "_attack";
}
// Registering and loading the sound both take the path from here, which keeps the two keys equal.
std::string DeadSoundPath(const UnitKind& kind) {
    return std::string("Sounds/Army/") + kind.name + "_dead";
}

}  // namespace unit_kinds
