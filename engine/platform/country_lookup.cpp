/*
 * Finds a two-letter country code with one HTTP GET, or answers the configured fallback when no
 * address is set. Start() stores the callback and begins the transfer; poll() waits for it, turns
 * the body into a code and hands the result over once. The stored callback itself marks a lookup
 * as running, so busy() and poll() both test it.
 */
#include "engine/platform/country_lookup.h"

#include <cctype>

#include "engine/log.h"

namespace engine::platform {

std::string ParseCountryCode(const std::string& body) {
    std::size_t begin = 0;
    std::size_t end = body.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && space(body[begin]))
        ++begin;
    while (end > begin && space(body[end - 1]))
        --end;
    // Checked after trimming: " de\r\n" leaves 2 characters and gives "DE", while "DEU" gives
    // empty.
    if (end - begin != 2)
        return {};
    std::string code;
    for (std::size_t i = begin; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (c > 127 || !std::isalpha(c))
            return {};
        code.push_back(static_cast<char>(std::toupper(c)));
    }
    return code;
}

HttpCountryLookup::HttpCountryLookup(const PlatformConfig& config)
    : url_(config.countryLookupUrl),
      timeoutMs_(config.countryLookupTimeoutMs > 0 ? config.countryLookupTimeoutMs : 5000),
      fallback_(ParseCountryCode(config.fallbackCountry)) {}

void HttpCountryLookup::Start(Callback callback) {
    transfer_.cancel();
    callback_ = std::move(callback);
    if (!url_.empty())
        transfer_.start(url_, CurlTransfer::Mode::Get, timeoutMs_, 256);
}

void HttpCountryLookup::poll() {
    if (!callback_)
        return;
    CountryLookupResult result;
    if (url_.empty()) {
        result.countryCode = fallback_;
    } else {
        if (!transfer_.poll())
            return;
        const auto& r = transfer_.result();
        if (!r.ok) {
            result.networkError = true;
            Log::warning("country lookup failed: " + r.error);
        } else {
            result.countryCode = ParseCountryCode(r.body);
            if (result.countryCode.empty())
                Log::warning("country lookup: unusable answer");
        }
    }
    // Moved out and cleared before the call, so busy() is already false inside the callback and a
    // Start() made there keeps its new callback.
    Callback done = std::move(callback_);
    callback_ = nullptr;
    done(result);
}

}  // namespace engine::platform
