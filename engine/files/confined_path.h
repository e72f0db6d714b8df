#pragma once
// Paths confined to a folder: a name given by a caller (or read from a file) may only name
// something inside the folder, never leave it by "..", an absolute path or a symbolic link.
#include <filesystem>
#include <optional>
#include <string>

namespace engine::files {

// The full path of name inside folder, or empty when folder or name is empty, name is
// absolute, has a ".." part, or resolves (through links) to a place outside the folder. An
// empty folder confines nothing (it is not the working folder); name that one as ".".
std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& folder,
                                                  const std::string& name);

// True when path (resolved through links) lies inside folder (resolved likewise); false for
// an empty folder.
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace engine::files
