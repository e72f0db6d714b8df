#pragma once
// Resource kinds and target categories shared by prices, counters, server records and the
// building and unit definitions.

// The same numbers are used for prices, counters and the server's resource types.
enum class PayType : int { NONE = 0, GOLD = 1, WOOD = 2, STONE = 3, IRON = 4, GEM = 5, MAX = 6 };

// The category of a building kind, or what a unit or tower aims at.
enum class TargetType : int { Building = 0, Deco = 1, Resource = 2, Tower = 3, Wall = 4, UNIT = 5 };

// Number of slots of an amount array indexed by PayType (NONE to GEM).
inline constexpr int kPayTypeCount = static_cast<int>(PayType::MAX);
