/*
 * Chooses the key that seals the stored password and hands the matching codec to the settings
 * store. The path from passwordKeyFile decides the route: an empty path means a memory-only store
 * and the per-process key, otherwise the key file is narrowed and then read.
 */
#include "client/player/password_protection.h"

#include <memory>
#include <system_error>

#include "engine/log.h"
#include "engine/settings/secret_codec.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr const char* kKeyFileName = "settings.key";

// The static is built once, on the first call, so memory-only stores share one random key and can
// open each other's sealed values until the process ends.
std::shared_ptr<const engine::SecretCodec> processKeyCodec() {
    static const auto codec =
        std::make_shared<const engine::SecretCodec>(engine::SecretCodec::randomKey());
    return codec;
}

// Narrows a key file that group or others may read or write to owner read/write.
void narrowPermissions(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // On first use there is no key file yet, so this returns quietly.
    if (ec || !fs::is_regular_file(status))
        return;
    const auto wide = fs::perms::group_all | fs::perms::others_all;
    // Mode 0640 leaves 0040 after the mask and is narrowed; 0600 leaves nothing and is kept.
    if ((status.permissions() & wide) == fs::perms::none)
        return;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
    if (ec)
        engine::Log::warning("Password key file permissions could not be narrowed");
    else
        engine::Log::warning("Password key file was readable by others; narrowed to the user");
}

}  // namespace

std::filesystem::path passwordKeyFile(const engine::SettingsStore& store) {
    if (!store.persistent())
        return {};
    return store.path().parent_path() / kKeyFileName;
}

bool installPasswordCodec(engine::SettingsStore& store) {
    const auto file = passwordKeyFile(store);
    if (file.empty()) {
        store.setCodec(processKeyCodec());
        return true;
    }
    narrowPermissions(file);
    auto codec = engine::SecretCodec::fromKeyFile(file);
    if (!codec) {
        engine::Log::error("Stored password unavailable: no key");
        store.setCodec(nullptr);
        return false;
    }
    store.setCodec(std::move(codec));
    return true;
}
