#pragma once
// One non-blocking libcurl transfer on its own multi handle: started once, advanced by poll()
// from the main loop (no thread of ours), finished with a result. Used by the country lookup
// (a small HTTP(S) GET) and by the server ping (a TCP connect probe).
#include <cstddef>
#include <memory>
#include <string>

namespace engine::platform {

class CurlTransfer {
  public:
    enum class Mode { Get, ConnectOnly };
    struct Result {
        bool ok = false;      // transfer completed (and, for Get, HTTP status 2xx)
        long httpStatus = 0;  // Get only
        std::string body;     // Get only, at most maxBodyBytes
        std::string error;    // why it failed, for the log
        double elapsedSeconds = 0.0;
    };

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Begins the transfer. Only http and https URLs are followed. False when it could not
    // even start (the reason is in result().error and done() is true).
    bool start(const std::string& url, Mode mode, long timeoutMs, std::size_t maxBodyBytes = 4096);
    // Advances the transfer without blocking. Returns done().
    bool poll();
    bool started() const { return started_; }
    bool done() const { return done_; }
    const Result& result() const { return result_; }
    // Stops a running transfer; done() stays false.
    void cancel();

  private:
    struct Handles;
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    void finish(bool ok, std::string error);

    std::unique_ptr<Handles> handles_;
    Result result_;
    std::size_t maxBody_ = 0;
    bool overflow_ = false;
    bool started_ = false;
    bool done_ = false;
    Mode mode_ = Mode::Get;
};

}  // namespace engine::platform
