#pragma once
// The settings store's file on disk: making a new one, and a first look at one that is there.
//
// A new store file is made whole before it appears at its path: the database is built in a
// working file beside it (created exclusively, readable by the owner only), synced, and then
// linked to the path only if nothing is there yet. So a file found at the path was either made
// this way, and holds the store's table, or it is someone else's: a 0-byte file at the path is
// never one the store made (not even after a crash part-way through a first run, which leaves
// at most a working file) and is refused like any foreign file.
#include <filesystem>
#include <string>

namespace engine::settings_file {

enum class Created { Made, AlreadyThere, Failed };

// Makes the store file at path with the tables that schemaSql creates. AlreadyThere when a file
// (of anyone's) is at path: it is left as it is. Failed sets error.
Created CreateStoreFile(const std::filesystem::path& path, const char* schemaSql,
                        std::string& error);

// Why the file at path cannot be a store file, judged from its size and its database header
// without opening it as a database; empty when it may be one. A store file is a non-empty
// SQLite database in rollback-journal mode (a write-ahead-log database would be written beside
// just by opening it).
std::string ForeignFileReason(const std::filesystem::path& path);

}  // namespace engine::settings_file
