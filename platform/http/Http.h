#pragma once
// Asynchronous HTTP GET downloads on libcurl's multi interface.
//
// One worker thread runs every transfer; its completions are handed to the main
// thread and delivered, in the order they finished, at the start of the next frame
// (the engine's input phase) or by Poll(). Every transfer has a connect and a total
// time limit, a low-speed limit, a size limit counted while the body arrives, a bound
// on redirects, http and https only, and verified TLS. A transfer that fails for any
// reason (an HTTP status of 400 or more, a closed connection, a stall, a body over the
// limit) reports an error and never a partial body: Get hands over no bytes and
// Download leaves the target file as it was.
//
// A request is owned by its HttpRequest handle: dropping (or Cancel-ling) the handle
// ends the transfer and its callback is never invoked. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpLimits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 300'000;
    // Slower than this many bytes per second for lowSpeedSeconds ends the transfer.
    long lowSpeedBytesPerSecond = 256;
    long lowSpeedSeconds = 20;
    // The most body bytes taken; a longer body is an error.
    uint64_t maxBytes = 8u << 20;
    long maxRedirects = 5;
};

struct HttpResult {
    bool ok = false;
    std::string error;  // what failed; empty when ok
    long status = 0;    // the last HTTP status received (0 when none)
    std::string body;   // Get: the whole body when ok, otherwise empty
    uint64_t bytes = 0; // body bytes received (written, for Download)
};

using HttpCallback = std::function<void(HttpResult&&)>;

class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&& o) noexcept;
    HttpRequest& operator=(HttpRequest&& o) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    // Cancels a transfer that has not been delivered yet.
    ~HttpRequest();

    // Ends the transfer now; its callback is not invoked. A second call does nothing.
    void Cancel();
    // The transfer has been started and its completion not delivered yet.
    bool IsRunning() const;
    explicit operator bool() const { return _id != 0; }

private:
    friend class Http;
    explicit HttpRequest(uint64_t id) : _id(id) {}
    uint64_t _id = 0;
};

class Http {
public:
    // Downloads `url` into memory (at most limits.maxBytes).
    [[nodiscard]] static HttpRequest Get(const std::string& url, const HttpLimits& limits, HttpCallback done);
    // Streams the body of `url` into a temporary file beside `path` as it arrives and,
    // once the whole body is there, flushes it and renames it over `path`: the file
    // appears whole under its name in one step. On any failure the temporary file is
    // removed and `path` is untouched.
    [[nodiscard]] static HttpRequest Download(const std::string& url, const std::string& path,
                                              const HttpLimits& limits, HttpCallback done);

    // Delivers the completions that have arrived. The frame loop calls it every frame.
    static void Poll();
    // Transfers started and not yet delivered.
    static size_t RunningCount();
};

}  // namespace platform
