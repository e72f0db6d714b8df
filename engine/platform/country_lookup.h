#pragma once
// Country of the device by its IP address. Non-blocking: Start() begins the lookup, poll()
// (once per frame) advances it; the callback runs from poll() on the main thread with the
// two-letter code, or with networkError set when the service could not be reached.
#include <functional>
#include <string>

#include "engine/platform/curl_transfer.h"
#include "engine/platform/platform_config.h"

namespace engine::platform {

struct CountryLookupResult {
    std::string countryCode;  // two upper-case letters, or empty when the answer was unusable
    bool networkError = false;
};

class CountryLookup {
  public:
    using Callback = std::function<void(const CountryLookupResult&)>;
    virtual ~CountryLookup() = default;
    // Starts a lookup; a running one is abandoned (its callback never runs).
    virtual void Start(Callback callback) = 0;
    virtual void poll() = 0;
    virtual bool busy() const = 0;
};

// Accepts an answer only when it is exactly two ASCII letters (surrounding white space
// ignored); returns the upper-case code or empty.
std::string ParseCountryCode(const std::string& body);

// HTTP(S) GET of the configured address through libcurl's multi interface with a time-out.
// Without an address it answers the configured fallback at the next poll.
class HttpCountryLookup final : public CountryLookup {
  public:
    explicit HttpCountryLookup(const PlatformConfig& config);
    void Start(Callback callback) override;
    void poll() override;
    bool busy() const override { return static_cast<bool>(callback_); }

  private:
    std::string url_;
    long timeoutMs_;
    std::string fallback_;
    Callback callback_;
    CurlTransfer transfer_;
};

}  // namespace engine::platform
