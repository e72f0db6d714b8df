/*
 * Reads a map's XML into a MapFile and parses the number forms it may hold. ReadMapFile checks the
 * name, the path and the file's presence, then hands the parsed XML to readDocument, which
 * ReadMapText shares for text already in memory. readDocument walks the root's elements and sends
 * the numeric ones through ParseMapInteger or ParseMapNumber; both let ungroup settle the whole
 * part's digits and std::from_chars the value. The first bad value ends the reading with a failure
 * that carries no map data.
 */
#include "base/edit/map_file.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/files/confined_path.h"
#include "engine/files/xml_reader.h"

namespace edit {

namespace fs = std::filesystem;

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a whole part written with or without thousands groups, the commas dropped;
// empty when it is not one.
std::string ungroup(std::string_view whole) {
    if (whole.empty())
        return {};
    std::string digits;
    if (whole.find(',') == std::string_view::npos) {
        for (char c : whole)
            if (!isDigit(c))
                return {};
        return std::string(whole);
    }
    // For "1,234" the comma finds a first group of one digit and resets the count, and the end
    // finds three, giving "1234". "1234,567" fails at the comma with four digits in the first
    // group, and ",123" fails there with none.
    std::size_t group = 0;
    bool first = true;
    for (char c : whole) {
        if (c == ',') {
            if ((first && (group == 0 || group > 3)) || (!first && group != 3))
                return {};
            first = false;
            group = 0;
            continue;
        }
        if (!isDigit(c))
            return {};
        digits.push_back(c);
        ++group;
    }
    // The last group has no comma after it to check it, so "1,23" is caught here.
    if (group != 3)
        return {};
    return digits;
}

MapRead failed(MapRead::Failure failure, std::string error) {
    MapRead r;
    r.failure = failure;
    r.error = std::move(error);
    return r;
}

}  // namespace

bool IsValidMapName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..")
        return false;
    // Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8 letters
    // as negative, below 0x20, and refuse names that contain them.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::optional<int> ParseMapInteger(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // One sign is gone by now, and ungroup accepts digits and commas alone, so "--5" or "+-5"
    // fails here.
    const std::string digits = ungroup(text);
    if (digits.empty())
        return std::nullopt;
    // Parsed wider than int so that the range test can follow the sign: "-2147483648" is read as
    // 2147483648, too big for int, and fits once negated. Too many digits even for long long make
    // from_chars report an error.
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> ParseMapNumber(std::string_view text) {
    text = trim(text);
    std::string plain;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        // from_chars takes a leading minus but no plus, so just the minus is kept.
        if (text.front() == '-')
            plain.push_back('-');
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    // With no dot, find gives npos and substr returns the whole text. Digits are needed on both
    // sides of a dot: ".5" and "5." are refused, while "-1,234.5" becomes "-1234.5".
    const std::string_view whole = text.substr(0, dot);
    const std::string digits = ungroup(whole);
    if (digits.empty())
        return std::nullopt;
    plain += digits;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        if (fraction.empty())
            return std::nullopt;
        for (char c : fraction)
            if (!isDigit(c))
                return std::nullopt;
        plain.push_back('.');
        plain.append(fraction);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Applies the children of a parsed document's root.
MapRead readDocument(const engine::files::XmlReadResult& xml) {
    if (!xml)
        return failed(MapRead::Failure::Unreadable, xml.error);
    MapRead r;
    MapFile& map = r.map;
    // Both helpers report failure by replacing r, which also empties the map filled so far, since
    // map refers into r; the loop must then return r at once. An absent attribute reads as empty
    // text in pugixml and so fails like a wrong number.
    const auto integer = [&](const pugi::xml_node& node, const char* attribute,
                             std::optional<int>& into) {
        const auto value = ParseMapInteger(node.attribute(attribute).value());
        if (!value) {
            r = failed(MapRead::Failure::Unreadable,
                       std::string(node.name()) + " " + attribute + " is not a whole number");
            return false;
        }
        into = value;
        return true;
    };
    const auto number = [&](const pugi::xml_node& node, std::optional<double>& into) {
        const auto value = ParseMapNumber(node.attribute("value").value());
        if (!value) {
            r = failed(MapRead::Failure::Unreadable,
                       std::string(node.name()) + " value is not a number");
            return false;
        }
        into = value;
        return true;
    };
    for (const pugi::xml_node& node : xml.root().children()) {
        if (node.type() != pugi::node_element)
            continue;
        const std::string_view name = node.name();
        bool ok = true;
        if (name == "ConfigVersion") {
            ok = integer(node, "value", map.ConfigVersion);
        } else if (name == "Time") {
            // Taken without a check, so Time can't fail the file.
            map.Time = node.attribute("value").value();
        } else if (name == "ExpTotal") {
            ok = integer(node, "value", map.ExpTotal);
        } else if (name == "Gem") {
            ok = number(node, map.Gem);
        } else if (name == "Gold") {
            ok = number(node, map.Gold);
        } else if (name == "Elixir") {
            ok = number(node, map.Elixir);
        } else if (name == "Shield") {
            ok = number(node, map.Shield);
        } else if (name == "Building") {
            std::optional<int> type, level;
            // The && stops at a bad Type, so its message isn't replaced by one about Level.
            ok = integer(node, "Type", type) && integer(node, "Level", level);
            if (ok)
                map.Buildings.push_back({*type, *level});
        }
        if (!ok)
            return r;
    }
    return r;
}

}  // namespace

MapRead ReadMapText(std::string_view text) {
    return readDocument(engine::files::ParseXml(text, kMapFileLimit));
}

MapRead ReadMapFile(const fs::path& folder, std::string_view name) {
    if (!IsValidMapName(name))
        return failed(MapRead::Failure::BadName, "not a map name: " + std::string(name));
    const std::string fileName = std::string(name) + kMapExtension;
    const auto path = engine::files::ConfinedPath(folder, fileName);
    if (!path)
        return failed(MapRead::Failure::BadName, "not a map name: " + std::string(name));
    std::error_code ec;
    // The error_code overload doesn't throw on a file system error; a file whose status can't be
    // read counts as not found.
    if (!fs::is_regular_file(*path, ec))
        return failed(MapRead::Failure::NotFound, fileName + " Not found");
    return readDocument(engine::files::ReadXmlFile(folder, fileName, kMapFileLimit));
}

}  // namespace edit
