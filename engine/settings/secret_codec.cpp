/*
 * Keeps one key for the life of a codec and uses it both to seal texts and to open them. A codec
 * is built from a key directly or through a key file, and both routes initialise libsodium first,
 * so protect() and reveal() need not. The prefix and nonce that protect() puts before the cipher
 * text are what reveal() checks and reads back, so the two must change together.
 */
#include "engine/settings/secret_codec.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include <sodium.h>

#include "engine/log.h"

namespace engine {

namespace {
constexpr std::string_view kPrefix = "k1:";

// sodium_init() gives 1 when it has already run, so repeated calls are harmless and only a
// negative result throws.
void ensureSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

SecretCodec::SecretCodec(const Key& key) : key_(key) {
    ensureSodium();
}

// sodium_memzero is used because a compiler may drop a plain memset on an object that is about to
// die.
SecretCodec::~SecretCodec() {
    sodium_memzero(key_.data(), key_.size());
}

SecretCodec::Key SecretCodec::randomKey() {
    ensureSodium();
    Key key;
    randombytes_buf(key.data(), key.size());
    return key;
}

std::shared_ptr<SecretCodec> SecretCodec::fromKeyFile(const std::filesystem::path& file) {
    ensureSodium();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ec);
        Key key = randomKey();
        // The mask strips group and other bits while the file is created: 0666 becomes 0600. It
        // belongs to the whole process, so it is restored right after the open.
        const mode_t previous = umask(077);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        umask(previous);
        out.write(reinterpret_cast<const char*>(key.data()),
                  static_cast<std::streamsize>(key.size()));
        out.close();
        // Tested after close(), since a buffered write may fail only when it is flushed.
        if (!out) {
            Log::error("Secret key file cannot be written: " + file.string());
            return nullptr;
        }
        std::filesystem::permissions(
            file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ec);
        auto codec = std::make_shared<SecretCodec>(key);
        sodium_memzero(key.data(), key.size());
        return codec;
    }
    std::ifstream in(file, std::ios::binary);
    Key key{};
    in.read(reinterpret_cast<char*>(key.data()), static_cast<std::streamsize>(key.size()));
    // Exactly 32 bytes are accepted: with 31 the read fails, with 33 peek() still finds a byte.
    if (!in || in.gcount() != static_cast<std::streamsize>(key.size()) || in.peek() != EOF) {
        Log::error("Secret key file does not hold a key: " + file.string());
        return nullptr;
    }
    auto codec = std::make_shared<SecretCodec>(key);
    sodium_memzero(key.data(), key.size());
    return codec;
}

std::string SecretCodec::protect(std::string_view plain) const {
    // Layout is nonce, cipher text, tag: a 3-byte text takes 24 + 3 + 16 = 43 bytes, which become
    // 60 base64 characters.
    std::vector<unsigned char> box(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                                   crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        box.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &sealedLength,
        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nullptr, 0, nullptr,
        nonce, key_.data());
    const std::size_t total = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + sealedLength;
    std::string text(sodium_base64_encoded_len(total, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), total, sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the terminating NUL, which must not end up in the stored text.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return std::string(kPrefix) + text;
}

std::optional<std::string> SecretCodec::reveal(std::string_view sealed) const {
    if (sealed.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    sealed.remove_prefix(kPrefix.size());
    std::vector<unsigned char> box(sealed.size());
    std::size_t length = 0;
    // With no end pointer given, libsodium also rejects trailing characters that are not base64.
    if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    constexpr std::size_t overhead =
        crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Without this check the unsigned subtraction below would wrap for a short input.
    if (length < overhead)
        return std::nullopt;
    std::string plain(length - overhead, '\0');
    unsigned long long plainLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr,
            box.data() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            length - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, nullptr, 0, box.data(),
            key_.data()) != 0)
        return std::nullopt;
    plain.resize(plainLength);
    return plain;
}

}  // namespace engine
