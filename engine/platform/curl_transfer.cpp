/*
 * Runs one libcurl transfer at a time on a private multi handle, without blocking. start() resets
 * the previous result, sets the options and takes the first step; each poll() lets libcurl work
 * and looks for the completion message. Success and failure both end in finish(), which stores the
 * outcome and frees the handles, so after that only result_ and the flags remain to be read.
 */
#include "engine/platform/curl_transfer.h"

#include <curl/curl.h>

#include <mutex>

namespace engine::platform {

namespace {

void globalInit() {
    // curl_global_init must run before the other libcurl calls; call_once keeps it to a single run
    // however many transfers start.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlTransfer::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // The easy handle has to leave the multi handle before either is cleaned up. The null checks
    // cover a start() that created just one of them.
    ~Handles() {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

CurlTransfer::CurlTransfer() = default;
CurlTransfer::~CurlTransfer() = default;

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<CurlTransfer*>(self);
    std::size_t n = size * count;
    // Returning less than n makes libcurl end the transfer with a write error; overflow_ lets
    // poll() name the real cause. With a limit of 256 and 200 bytes stored, a chunk of 100 is
    // refused whole and the body stays at 200.
    if (t->result_.body.size() + n > t->maxBody_) {
        t->overflow_ = true;
        return 0;  // aborts the transfer
    }
    t->result_.body.append(data, n);
    return n;
}

void CurlTransfer::finish(bool ok, std::string error) {
    result_.ok = ok;
    result_.error = std::move(error);
    done_ = true;
    // Destroys the easy handle too, so anything wanted from it, such as the elapsed time or HTTP
    // status, must be read before calling finish().
    handles_.reset();
}

bool CurlTransfer::start(const std::string& url, Mode mode, long timeoutMs,
                         std::size_t maxBodyBytes) {
    globalInit();
    cancel();
    result_ = {};
    overflow_ = false;
    done_ = false;
    started_ = true;
    mode_ = mode;
    maxBody_ = maxBodyBytes;
    handles_ = std::make_unique<Handles>();
    handles_->multi = curl_multi_init();
    handles_->easy = curl_easy_init();
    if (!handles_->multi || !handles_->easy) {
        finish(false, "could not create a transfer");
        return false;
    }
    CURL* e = handles_->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (mode == Mode::ConnectOnly) {
        curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    }
    if (curl_multi_add_handle(handles_->multi, e) != CURLM_OK) {
        finish(false, "could not start the transfer");
        return false;
    }
    // Begins connecting now instead of at the next frame. The transfer may already end here, so
    // done() can be true although start() returns true.
    poll();
    return true;
}

bool CurlTransfer::poll() {
    if (done_ || !handles_)
        return done_;
    int running = 0;
    if (curl_multi_perform(handles_->multi, &running) != CURLM_OK) {
        finish(false, "transfer failed");
        return true;
    }
    // A transfer's outcome arrives as a message in this queue, not through the return value of
    // curl_multi_perform, which reports trouble with the multi handle only.
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(handles_->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURLcode code = msg->data.result;
        CURL* e = msg->easy_handle;
        curl_off_t elapsedUs = 0;
        curl_easy_getinfo(e, CURLINFO_TOTAL_TIME_T, &elapsedUs);
        result_.elapsedSeconds = static_cast<double>(elapsedUs) / 1e6;
        if (code != CURLE_OK) {
            finish(false, overflow_ ? "answer too large" : curl_easy_strerror(code));
            return true;
        }
        if (mode_ == Mode::Get) {
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result_.httpStatus);
            bool ok = result_.httpStatus >= 200 && result_.httpStatus < 300;
            finish(ok, ok ? "" : "HTTP status " + std::to_string(result_.httpStatus));
        } else {
            finish(true, "");
        }
        return true;
    }
    return false;
}

void CurlTransfer::cancel() {
    // No result is written; a later poll() finds no handles and just returns done_ as it stands.
    handles_.reset();
    started_ = false;
}

}  // namespace engine::platform
