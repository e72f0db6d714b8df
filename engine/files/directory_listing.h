#pragma once
// Files of one folder by a mask ("*.xml"), never outside it: the mask names files directly in
// the folder ("*" any run of characters, "?" one character; matched case-sensitively), and an
// entry that links outside the folder is left out.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::files {

struct DirectoryListing {
    bool ok = false;
    std::string error;
    std::vector<std::string> names;  // file names (no folder), sorted
};

bool MatchesMask(const std::string& name, const std::string& mask);

// Regular files of folder whose names match mask. Fails for a mask with a path separator or
// "..", and for a folder that does not exist.
DirectoryListing ListFiles(const std::filesystem::path& folder, const std::string& mask);

}  // namespace engine::files
