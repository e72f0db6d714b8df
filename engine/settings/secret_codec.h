#pragma once
// The protecting codec for secrets kept in stored settings (passwords and the like).
//
// protect() seals a text with an authenticated cipher (XChaCha20-Poly1305, libsodium) under a
// 32-byte key and a fresh random nonce, giving "k1:" + base64(nonce + sealed text); reveal()
// opens it, or gives nothing for a value that was not made with the same key, was altered or
// is not in that form. The key comes from a key file readable by the user only, which stands
// in for the platform's protected key storage; it is created on first use.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SecretCodec {
  public:
    using Key = std::array<std::uint8_t, 32>;
    explicit SecretCodec(const Key& key);
    ~SecretCodec();
    SecretCodec(const SecretCodec&) = delete;
    SecretCodec& operator=(const SecretCodec&) = delete;

    // A fresh random key.
    static Key randomKey();
    // Reads the key file, creating it (mode 0600) with a random key when missing. nullptr and
    // a log line when the file cannot be read or made, or does not hold a key.
    static std::shared_ptr<SecretCodec> fromKeyFile(const std::filesystem::path& file);

    std::string protect(std::string_view plain) const;
    std::optional<std::string> reveal(std::string_view sealed) const;

  private:
    Key key_;
};

}  // namespace engine
