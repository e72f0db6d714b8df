#include "engine/settings/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include <sqlite3.h>

namespace engine::settings_file {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Closes the descriptor on every path out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Removes the working file on every path out.
struct WorkingFile {
    fs::path path;
    ~WorkingFile() {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

bool buildDatabase(const fs::path& path, const char* schemaSql, std::string& error) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    ok = ok && sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, &message) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, schemaSql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        error = message ? message : (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_free(message);
    if (db && sqlite3_close_v2(db) != SQLITE_OK && ok) {
        error = "cannot close the new store";
        ok = false;
    }
    return ok;
}

// The new name must survive a crash too: sync the folder that holds it.
void syncFolder(const fs::path& folder) {
    Descriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

}  // namespace

Created CreateStoreFile(const fs::path& path, const char* schemaSql, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return Created::AlreadyThere;
    if (errno != ENOENT) {
        error = errnoText("cannot look at the file");
        return Created::Failed;
    }
    std::string pattern = path.string() + ".new-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    WorkingFile working;
    {
        Descriptor fd{::mkstemp(name.data())};
        if (fd.fd < 0) {
            error = errnoText("cannot create the file");
            return Created::Failed;
        }
        working.path = name.data();
        if (::fchmod(fd.fd, S_IRUSR | S_IWUSR) != 0) {
            error = errnoText("cannot protect the file");
            return Created::Failed;
        }
    }
    if (!buildDatabase(working.path, schemaSql, error))
        return Created::Failed;
    // link() never replaces: whatever appeared at the path meanwhile is left alone.
    // Where the file system has no hard links, a rename that refuses to replace does the same.
    int rc = ::link(working.path.c_str(), path.c_str());
    if (rc != 0 && (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)) {
        rc = ::renameat2(AT_FDCWD, working.path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (rc == 0)
            working.path.clear();
    }
    if (rc != 0) {
        if (errno == EEXIST)
            return Created::AlreadyThere;
        error = errnoText("cannot put the new file in place");
        return Created::Failed;
    }
    syncFolder(path.parent_path());
    return Created::Made;
}

std::string ForeignFileReason(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec)
        return "cannot read the file: " + ec.message();
    if (size == 0)
        return "an empty file this store did not create";
    // The database header: its magic text, then the write and read versions at 18 and 19
    // (1: rollback journal, 2: write-ahead log).
    std::array<char, 100> header{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(header.data(), header.size()))
        return "not a settings store: too short for a database";
    static constexpr char kMagic[] = "SQLite format 3";
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return "not a settings store: not a database";
    if (header[18] != 1 || header[19] != 1)
        return "not a settings store: a database in another journal mode";
    return {};
}

}  // namespace engine::settings_file
