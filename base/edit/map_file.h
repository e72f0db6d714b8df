#pragma once
// Map files of the editor: one XML file per map in the maps folder, named after the map with
// ".xml". The root element's name is free; its child elements carry the data in document order,
// a later one of a name overriding an earlier one; other nodes and elements of other names are
// skipped:
//   ConfigVersion, ExpTotal  "value" whole number
//   Time                     "value" date-time text, kept as written
//   Gem, Gold, Elixir, Shield "value" decimal number ("1234.5", grouped "1,234" too)
//   Building                 "Type" (building id, 0 the town hall) and "Level", repeated
// Reading never touches the editor: a file is read whole into a MapFile first, and a file that
// is missing, too large, carries a DTD, is malformed or has a value that is not a number comes
// back as an error with a message for the player.
//
// Free of the game layer (engine only), so the fuzz target builds it from this source.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace edit {

inline constexpr const char* kMapExtension = ".xml";
// A map is a few hundred elements; anything far beyond is not one.
inline constexpr std::size_t kMapFileLimit = 256 * 1024;

struct MapBuilding {
    int Type = 0;
    int Level = 0;
    bool operator==(const MapBuilding&) const = default;
};

struct MapFile {
    std::optional<int> ConfigVersion;
    std::optional<std::string> Time;
    std::optional<int> ExpTotal;
    std::optional<double> Gem;
    std::optional<double> Gold;
    std::optional<double> Elixir;
    std::optional<double> Shield;
    // In document order.
    std::vector<MapBuilding> Buildings;
};

struct MapRead {
    enum class Failure { None, BadName, NotFound, Unreadable };
    Failure failure = Failure::None;
    std::string error;  // for the message box and the log
    MapFile map;
    explicit operator bool() const { return failure == Failure::None; }
};

// A map name names one file directly in the maps folder: not empty, not "." or "..", at most 128
// bytes, without "/", "\\" or control characters (NUL included).
bool IsValidMapName(std::string_view name);

// A whole number, optionally signed, with or without thousands groups ("1,234"; every group
// after the first exactly three digits); blanks around it are allowed. None for anything else or
// outside int.
std::optional<int> ParseMapInteger(std::string_view text);
// The same, with an optional fraction after a '.'; none for anything else, infinities and NaN.
std::optional<double> ParseMapNumber(std::string_view text);

// Reads the document's text.
MapRead ReadMapText(std::string_view text);
// Reads folder/<name>.xml; the name is checked first (IsValidMapName) and the file must stay
// inside the folder.
MapRead ReadMapFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace edit
