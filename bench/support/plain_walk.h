/*
 * Turns an object from an already parsed simdjson tree into owned structs, then compares those
 * with the readers' messages. plainUserMap and plainRanking are the entry points: each takes the
 * object under its message's root key and tests every member's key in one chain of comparisons, so
 * key order does not matter and unknown keys fall through. Buildings go on to plainBuilding and
 * its two timers to plainTimer, while single values pass through plainInt, plainDouble and
 * plainString, which answer a wrong type with 0 or nullopt instead of an error. Nested records
 * stay null unless the JSON holds an object. Array order is kept because the same() overloads pair
 * buildings and users by index.
 */
#pragma once
// The baseline for the message readers: plain structs filled by one pass over each JSON
// object's members with simdjson's DOM (every member visited once, its key compared against
// the fields wanted), the same fields as the readers copy, strings copied, without the
// readers' lenient rules. same() checks a reader's message against it field by field.
#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages/town/ranked_users_response.h"
#include "net/messages/town/user_map_response.h"

namespace bench_support {

// A member's key against a field name; the name's length is known here, so a key of another
// length costs one comparison and the text is compared with fixed-size loads.
template <std::size_t N>
inline bool is(std::string_view key, const char (&name)[N]) {
    // N counts the literal's terminating zero, so the text is N - 1 long: "id" has N = 3 and
    // compares 2 bytes. The size test must come first, since memcmp would otherwise read past the
    // end of a shorter key. The match is case-sensitive.
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// Tries the exact 64-bit integer first, so large ids keep all their digits, and goes through
// double only when that fails. A fraction is cut toward zero (8.5 gives 8); null, strings,
// booleans, arrays and objects fail both reads and give 0.
inline std::int64_t plainInt(simdjson::dom::element value) {
    std::int64_t number = 0;
    if (value.get_int64().get(number) == simdjson::SUCCESS) {
        return number;
    }
    double d = 0;
    return value.get_double().get(d) == simdjson::SUCCESS ? static_cast<std::int64_t>(d) : 0;
}
// simdjson's get_double also converts integer elements, so 300 and 300.0 both give 300.0. Anything
// that is not a number gives 0.
inline double plainDouble(simdjson::dom::element value) {
    double d = 0;
    return value.get_double().get(d) == simdjson::SUCCESS ? d : 0.0;
}
// Null or any other non-string gives nullopt, which stays distinct from an empty string; the
// optional comparisons in same() depend on that difference.
inline std::optional<std::string> plainString(simdjson::dom::element value) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    // text points into the parser's own buffer, which the next parse overwrites, so the characters
    // are copied into a string built directly inside the optional.
    return std::optional<std::string>(std::in_place, text);
}

// Defaults stand for members the JSON leaves out: an empty object gives a record of zeros, while a
// missing or null one leaves the building's pointer null.
struct PlainProduction {
    std::int32_t resourceType = 0;
    std::uint64_t value = 0;
    bool harvestable = false, storageIsFull = false;
};
struct PlainUpgrade {
    double timeLeft = 0, timeTotal = 0;
};
// One shape serves both the attackerUpgrade and the armyTraining member of a building.
struct PlainTimer {
    std::int32_t id = 0, type = 0;
    std::optional<std::string> uniqueId;
    double timeLeft = 0, timeTotal = 0;
};
// Kept as float although the JSON number is read as double; the narrowing happens once, when
// plainBuilding stores the value.
struct PlainRange {
    float from = 0, to = 0;
};
// One entry of the buildings array. A default-constructed one also stands in for an entry that is
// not an object.
struct PlainBuilding {
    std::int32_t id = 0;
    std::optional<std::string> uniqueId, name;
    std::int32_t lvl = 0, tilePosX = 0, tilePosZ = 0, tileSize = 0, model = 0;
    bool upgradeAvailable = false;
    // A null pointer here and in the records below means that the JSON gave no object for that
    // member. The pointee is const, so a record is filled before it is attached and not changed
    // through the building afterwards.
    std::shared_ptr<const PlainProduction> production;
    std::shared_ptr<const PlainUpgrade> upgrade;
    std::shared_ptr<const PlainTimer> attackerUpgrade, armyTraining;
    std::shared_ptr<const PlainRange> attackRange;
};
struct PlainAmount {
    std::int32_t current = 0, max = 0;
};
struct PlainUserMap {
    std::int32_t result = 0;
    // A plain string, not an optional: a missing, null or empty message all end up as "".
    std::string errorMessage;
    std::int32_t version = 0, startXP = 0, currentLvl = 0, currentXP = 0, maxXP = 0, gem = 0,
                 victoryCup = 0, attackCost = 0;
    // Indexed by resourceType - 1, so type 1 sits in slot 0 and type 4 in slot 3. same() pairs the
    // slots in order with gold, wood, stone and iron; changing the order here means changing it
    // there.
    std::shared_ptr<const PlainAmount> amounts[4];
    std::vector<PlainBuilding> buildings;
};

// Returns null for anything that is not an object, so "attackerUpgrade":null leaves no record,
// while {} gives a record holding the defaults.
inline std::shared_ptr<const PlainTimer> plainTimer(simdjson::dom::element value) {
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return nullptr;
    }
    auto timer = std::make_shared<PlainTimer>();
    for (const auto field : object) {
        const std::string_view key = field.key;
        if (is(key, "id")) {
            timer->id = static_cast<std::int32_t>(plainInt(field.value));
        } else if (is(key, "uniqueId")) {
            // Spelled uniqueId inside a timer but uniqueID on a building and, as keys are compared
            // exactly, the two spellings cannot be swapped.
            timer->uniqueId = plainString(field.value);
        } else if (is(key, "type")) {
            timer->type = static_cast<std::int32_t>(plainInt(field.value));
        } else if (is(key, "timeLeft")) {
            timer->timeLeft = plainDouble(field.value);
        } else if (is(key, "timeTotal")) {
            timer->timeTotal = plainDouble(field.value);
        }
    }
    return timer;
}

// Builds one building by value in a single pass. If a key is repeated, the later scalar, string or
// timer replaces the earlier one, even with its default or null; a later production, upgrade or
// attackRange replaces the earlier one only if it is an object.
inline PlainBuilding plainBuilding(simdjson::dom::object object) {
    PlainBuilding b;
    for (const auto field : object) {
        const std::string_view key = field.key;
        const simdjson::dom::element value = field.value;
        if (is(key, "id")) {
            b.id = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "uniqueID")) {
            b.uniqueId = plainString(value);
        } else if (is(key, "name")) {
            b.name = plainString(value);
        } else if (is(key, "lvl")) {
            b.lvl = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "tilePosX")) {
            b.tilePosX = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "tilePosZ")) {
            b.tilePosZ = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "tileSize")) {
            b.tileSize = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "model")) {
            b.model = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "upgradeAvailable")) {
            // Flags are expected as numbers: 1 gives true and 0 gives false. A JSON boolean is not
            // a number to plainInt, so it reads as 0 and gives false. The production flags below
            // follow the same rule.
            b.upgradeAvailable = plainInt(value) != 0;
        } else if (is(key, "production")) {
            simdjson::dom::object production;
            if (value.get_object().get(production) == simdjson::SUCCESS) {
                // Allocated only once the value is known to be an object, which keeps the pointer
                // null for "production":null or a value of another type.
                auto p = std::make_shared<PlainProduction>();
                for (const auto member : production) {
                    const std::string_view name = member.key;
                    if (is(name, "resourceType")) {
                        p->resourceType = static_cast<std::int32_t>(plainInt(member.value));
                    } else if (is(name, "value")) {
                        // Read as a signed 64-bit number first and then stored as unsigned, so the
                        // range read exactly is that of int64.
                        p->value = static_cast<std::uint64_t>(plainInt(member.value));
                    } else if (is(name, "harvestable")) {
                        p->harvestable = plainInt(member.value) != 0;
                    } else if (is(name, "storageIsFull")) {
                        p->storageIsFull = plainInt(member.value) != 0;
                    }
                }
                // Moving converts the pointer to one to const and hands over ownership without
                // touching the reference count. The same is done for upgrade and attackRange.
                b.production = std::move(p);
            }
        } else if (is(key, "upgrade")) {
            simdjson::dom::object upgrade;
            if (value.get_object().get(upgrade) == simdjson::SUCCESS) {
                auto u = std::make_shared<PlainUpgrade>();
                for (const auto member : upgrade) {
                    const std::string_view name = member.key;
                    if (is(name, "timeLeft")) {
                        u->timeLeft = plainDouble(member.value);
                    } else if (is(name, "timeTotal")) {
                        u->timeTotal = plainDouble(member.value);
                    }
                }
                b.upgrade = std::move(u);
            }
        } else if (is(key, "attackerUpgrade")) {
            b.attackerUpgrade = plainTimer(value);
        } else if (is(key, "armyTraining")) {
            b.armyTraining = plainTimer(value);
        } else if (is(key, "attackRange")) {
            simdjson::dom::object range;
            if (value.get_object().get(range) == simdjson::SUCCESS) {
                auto r = std::make_shared<PlainRange>();
                for (const auto member : range) {
                    const std::string_view name = member.key;
                    if (is(name, "from")) {
                        // Read as double and then narrowed to float. same() compares the result
                        // exactly, so the order of conversions matters for values such as 0.1 that
                        // have no exact binary form.
                        r->from = static_cast<float>(plainDouble(member.value));
                    } else if (is(name, "to")) {
                        r->to = static_cast<float>(plainDouble(member.value));
                    }
                }
                b.attackRange = std::move(r);
            }
        }
    }
    return b;
}

// The user map under the message's root key.
inline std::shared_ptr<const PlainUserMap> plainUserMap(simdjson::dom::object m) {
    auto map = std::make_shared<PlainUserMap>();
    for (const auto field : m) {
        const std::string_view key = field.key;
        const simdjson::dom::element value = field.value;
        if (is(key, "result")) {
            map->result = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "errorMessage")) {
            // Folds nullopt into an empty string, because this field has no separate state for a
            // missing text.
            map->errorMessage = plainString(value).value_or(std::string());
        } else if (is(key, "version")) {
            map->version = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "startXP")) {
            map->startXP = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "currentLvl")) {
            map->currentLvl = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "currentXP")) {
            map->currentXP = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "maxXP")) {
            map->maxXP = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "gem")) {
            map->gem = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "victoryCup")) {
            map->victoryCup = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "attackCost")) {
            map->attackCost = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "resources")) {
            simdjson::dom::array resources;
            if (value.get_array().get(resources) != simdjson::SUCCESS) {
                // Leaves only this member: the walk goes on with the next key and the four amounts
                // stay as they were.
                continue;
            }
            for (const simdjson::dom::element entry : resources) {
                simdjson::dom::object object;
                if (entry.get_object().get(object) != simdjson::SUCCESS) {
                    continue;
                }
                // Held in 64 bits until the range check, so a huge type cannot be narrowed into 1
                // to 4 by accident. The 0 it starts with means that an entry without a
                // resourceType is dropped.
                std::int64_t type = 0;
                PlainAmount amount;
                for (const auto member : object) {
                    const std::string_view name = member.key;
                    if (is(name, "resourceType")) {
                        type = plainInt(member.value);
                    } else if (is(name, "currentValue")) {
                        amount.current = static_cast<std::int32_t>(plainInt(member.value));
                    } else if (is(name, "maxValue")) {
                        amount.max = static_cast<std::int32_t>(plainInt(member.value));
                    }
                }
                // The members of an entry may come in any order, so the slot is chosen only after
                // the whole entry has been read. For example resourceType 3 with currentValue
                // 48800 and maxValue 200000 fills amounts[2]; types 0 and 5 are ignored, and a
                // repeated type keeps its last entry.
                if (type >= 1 && type <= 4) {
                    map->amounts[type - 1] = std::make_shared<const PlainAmount>(amount);
                }
            }
        } else if (is(key, "buildings")) {
            simdjson::dom::array buildings;
            if (value.get_array().get(buildings) != simdjson::SUCCESS) {
                continue;
            }
            // One allocation for the whole list instead of repeated growth, which would move the
            // buildings already built and add its cost to the timed walk.
            map->buildings.reserve(buildings.size());
            for (const simdjson::dom::element entry : buildings) {
                simdjson::dom::object object;
                if (entry.get_object().get(object) == simdjson::SUCCESS) {
                    map->buildings.push_back(plainBuilding(object));
                } else {
                    // An entry that is not an object still takes its place as a default building.
                    // Skipping it would shift all later ones, and same() compares both the sizes
                    // and the entries by index.
                    map->buildings.emplace_back();
                }
            }
        }
    }
    return map;
}

// userId has 64 bits because ids may exceed 32 bits; rankingJson in the benchmark writes ids from
// 4294967296 up.
struct PlainUser {
    std::int64_t userId = 0;
    std::int32_t rank = 0;
    std::optional<std::string> nickName;
    std::int32_t level = 0, cupCount = 0;
    std::optional<std::string> countryId;
};
struct PlainRanking {
    std::int32_t result = 0;
    std::string errorMessage;
    std::int32_t from = 0, to = 0;
    std::vector<PlainUser> users;
};

// Works like plainUserMap, but reads each user in place. The finished ranking owns its strings and
// numbers, so it outlives the parser's document.
inline std::shared_ptr<const PlainRanking> plainRanking(simdjson::dom::object m) {
    auto ranking = std::make_shared<PlainRanking>();
    for (const auto field : m) {
        const std::string_view key = field.key;
        const simdjson::dom::element value = field.value;
        if (is(key, "result")) {
            ranking->result = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "errorMessage")) {
            ranking->errorMessage = plainString(value).value_or(std::string());
        } else if (is(key, "from")) {
            ranking->from = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "to")) {
            ranking->to = static_cast<std::int32_t>(plainInt(value));
        } else if (is(key, "users")) {
            simdjson::dom::array users;
            if (value.get_array().get(users) != simdjson::SUCCESS) {
                continue;
            }
            ranking->users.reserve(users.size());
            for (const simdjson::dom::element entry : users) {
                // Created before the type check and pushed whatever the check says, so an entry
                // that is not an object gives a default user and the positions stay aligned for
                // same().
                PlainUser user;
                simdjson::dom::object object;
                if (entry.get_object().get(object) == simdjson::SUCCESS) {
                    for (const auto member : object) {
                        const std::string_view name = member.key;
                        if (is(name, "userID")) {
                            user.userId = plainInt(member.value);
                        } else if (is(name, "rank")) {
                            user.rank = static_cast<std::int32_t>(plainInt(member.value));
                        } else if (is(name, "nickName")) {
                            user.nickName = plainString(member.value);
                        } else if (is(name, "level")) {
                            user.level = static_cast<std::int32_t>(plainInt(member.value));
                        } else if (is(name, "cupCount")) {
                            user.cupCount = static_cast<std::int32_t>(plainInt(member.value));
                        } else if (is(name, "countryId")) {
                            user.countryId = plainString(member.value);
                        }
                    }
                }
                ranking->users.push_back(std::move(user));
            }
        }
    }
    return ranking;
}

// ---- the readers' messages beside the plain structs ----

namespace um = KorvelinGameComm::protocol::messages::generic::getusermap;

// Compares two optional records: both null is equal, one null is a difference, and only when both
// are set does it call same on the objects. The comparer is a template parameter, so lambdas and
// sameTimer fit alike.
template <class A, class B, class Same>
bool sameRecord(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b, Same same) {
    // The first half settles whether both sides have a record, so testing a alone is then enough
    // before both are dereferenced.
    return (a == nullptr) == (b == nullptr) && (a == nullptr || same(*a, *b));
}

// Also applied to the ArmyTraining record in same(), so that record must be usable as an
// AttackerUpgrade. The times are compared without tolerance: both sides must turn the same JSON
// number into the same double.
inline bool sameTimer(const um::KGetUserMapResponseJsonTypes::AttackerUpgrade& a,
                      const PlainTimer& b) {
    return a.Id == b.id && a.UniqueId == b.uniqueId && a.Type == b.type &&
           a.TimeLeft == b.timeLeft && a.TimeTotal == b.timeTotal;
}

// Compares the scalars and the four amounts first, then the buildings one by one, and gives up at
// the first difference. It tells only whether the messages differ, not where. A new field in the
// plain structs has to be added here too, or a wrong value in it would go unnoticed.
inline bool same(const um::KGetUserMapResponse& m, const PlainUserMap& p) {
    const auto amount = [](const auto& a, const auto& b) {
        return a.CurrentValue == b.current && a.MaxValue == b.max;
    };
    bool ok =
        m.Result == p.result && m.ErrorMessage == p.errorMessage && m.Version == p.version &&
        m.StartXP == p.startXP && m.CurrentLvl == p.currentLvl && m.CurrentXP == p.currentXP &&
        m.MaxXP == p.maxXP && m.Gem == p.gem && m.VictoryCup == p.victoryCup &&
        m.AttackCost == p.attackCost && sameRecord(m.UserGold, p.amounts[0], amount) &&
        sameRecord(m.UserWood, p.amounts[1], amount) &&
        sameRecord(m.UserStone, p.amounts[2], amount) &&
        sameRecord(m.UserIron, p.amounts[3], amount) && m.Buildings.size() == p.buildings.size();
    // ok already includes equal sizes, so the index is valid in both lists; the loop is not
    // entered at all when the sizes or any field above differ.
    for (std::size_t i = 0; ok && i < m.Buildings.size(); ++i) {
        const auto& a = m.Buildings[i];
        const PlainBuilding& b = p.buildings[i];
        ok = a.ID == b.id && a.UniqueID == b.uniqueId && a.Name == b.name && a.Lvl == b.lvl &&
             a.TilePosX == b.tilePosX && a.TilePosZ == b.tilePosZ && a.TileSize == b.tileSize &&
             a.Model == b.model && a.UpgradeAvailable == b.upgradeAvailable &&
             sameRecord(a.Production, b.production,
                        [](const auto& x, const PlainProduction& y) {
                            return x.ResourceType == y.resourceType && x.Value == y.value &&
                                   x.Harvestable == y.harvestable &&
                                   x.StorageIsFull == y.storageIsFull;
                        }) &&
             sameRecord(a.Upgrade, b.upgrade,
                        [](const auto& x, const PlainUpgrade& y) {
                            return x.TimeLeft == y.timeLeft && x.TimeTotal == y.timeTotal;
                        }) &&
             sameRecord(a.AttackerUpgrade, b.attackerUpgrade, sameTimer) &&
             sameRecord(a.ArmyTraining, b.armyTraining, sameTimer) &&
             sameRecord(a.AttackRange, b.attackRange, [](const auto& x, const PlainRange& y) {
                 return x.From == y.from && x.To == y.to;
             });
    }
    return ok;
}

// The same scheme for rankings. NickName and CountryID are compared as optionals, so a missing
// name against an empty one counts as a difference.
inline bool same(const um::KGetRankedUsersResponse& m, const PlainRanking& p) {
    bool ok = m.Result == p.result && m.ErrorMessage == p.errorMessage && m.From == p.from &&
              m.To == p.to && m.Users.size() == p.users.size();
    for (std::size_t i = 0; ok && i < m.Users.size(); ++i) {
        const auto& a = m.Users[i];
        const PlainUser& b = p.users[i];
        ok = a.UserID == b.userId && a.Rank == b.rank && a.NickName == b.nickName &&
             a.Level == b.level && a.CupCount == b.cupCount && a.CountryID == b.countryId;
    }
    return ok;
}

}  // namespace bench_support
