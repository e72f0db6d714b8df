/*
 * Lists the files of one folder that match a wildcard mask. ListFiles rejects an unusable mask or
 * folder with an error, then passes each entry through MatchesMask, a file type check and
 * IsInside, and sorts what is left.
 */
#include "engine/files/directory_listing.h"

#include <algorithm>
#include <system_error>

#include "engine/files/confined_path.h"

namespace engine::files {

namespace fs = std::filesystem;

bool MatchesMask(const std::string& name, const std::string& mask) {
    // Iterative wildcard match with backtracking to the last '*'.
    std::size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            // Lets the last star take one more character and tries again. For "a.xml.xml" and
            // "*.xml" the star first holds "a", fails at the second dot, and grows until it holds
            // "a.xml".
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

DirectoryListing ListFiles(const fs::path& folder, const std::string& mask) {
    DirectoryListing out;
    if (mask.empty() || mask.find('/') != std::string::npos ||
        mask.find('\\') != std::string::npos || mask.find("..") != std::string::npos ||
        mask.find('\0') != std::string::npos) {
        out.error = "mask must name files directly in the folder";
        return out;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        out.error = "no such folder";
        return out;
    }
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        out.error = "cannot list folder";
        return out;
    }
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        if (!MatchesMask(name, mask))
            continue;
        // An entry whose type cannot be read is skipped through its own error code and does not
        // fail the listing.
        std::error_code fe;
        if (!entry.is_regular_file(fe))
            continue;  // follows links; dirs and others skipped
        if (!IsInside(folder, entry.path()))
            continue;
        out.names.push_back(std::move(name));
    }
    // directory_iterator gives no fixed order.
    std::sort(out.names.begin(), out.names.end());
    out.ok = true;
    return out;
}

}  // namespace engine::files
