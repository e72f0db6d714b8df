/*
 * Decides whether a path stays under a folder: ConfinedPath refuses a bad name by its text first,
 * then joins it and lets IsInside check where it resolves.
 */
#include "engine/files/confined_path.h"

#include <system_error>

namespace engine::files {

namespace fs = std::filesystem;

bool IsInside(const fs::path& folder, const fs::path& path) {
    // An empty folder would resolve to nothing and so hold everything.
    if (folder.empty())
        return false;
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    fs::path full = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    // Compared part by part, not as text, so /database is not inside /data.
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (b->empty())
            continue;  // trailing separator of the folder
        if (f == full.end() || *b != *f)
            return false;
    }
    // The folder itself gives false: something must remain after its parts.
    return f != full.end();
}

std::optional<fs::path> ConfinedPath(const fs::path& folder, const std::string& name) {
    if (folder.empty() || name.empty() || name.find('\0') != std::string::npos)
        return std::nullopt;
    fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        return std::nullopt;
    for (const auto& part : rel) {
        // Refuses a/../b too, although it would stay inside.
        if (part == "..")
            return std::nullopt;
    }
    fs::path full = folder / rel;
    if (!IsInside(folder, full))
        return std::nullopt;
    return full;
}

}  // namespace engine::files
