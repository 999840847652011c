/*
 * Answers all GET requests from a table of prefix routes that a test fills in. One catch-all
 * handler, running on the server's threads, picks a route and records the request under _lock,
 * then builds the answer from its own copy with the lock released. Streamed answers are only set
 * up there: httplib calls their providers after the handler returns, so each provider owns the
 * data it needs. The constructor returns once the server is running, and the destructor raises
 * _stopping before it stops the server, so that a stalled answer can end.
 */
#include "tests/platform/http/TestServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

namespace farmherd::testing {

TestServer::TestServer() : _server(std::make_unique<httplib::Server>()) {
    _server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Route route;
        bool found = false;
        {
            std::lock_guard<std::mutex> g(_lock);
            _paths.push_back(req.path);
            // Sorted keys: the last prefix that matches is the longest.
            const std::string* matched = nullptr;
            // Every key that matches is a prefix of the same path, so shorter ones sort first.
            // With "/a" and "/a/b" set, a request for "/a/b/c" matches both and keeps "/a/b".
            for (auto& [prefix, r] : _routes)
                if (req.path.rfind(prefix, 0) == 0) {
                    route = r;
                    matched = &prefix;
                }
            // Counts under the route's prefix and not the request's path. Only the winning route
            // gets the hit.
            if (matched) ++_hits[*matched];
            found = matched != nullptr;
        }
        // A path without a route still stands in _paths, but adds to no hit count.
        if (!found) {
            res.status = 404;
            return;
        }
        switch (route.kind) {
            case Kind::Body:
                res.status = route.status;
                res.set_content(route.body, "application/octet-stream");
                break;
            case Kind::File: {
                // Shared, because a std::function must be copyable and a stream is not; it also
                // keeps the file open after the handler returns.
                auto in = std::make_shared<std::ifstream>(route.body, std::ios::binary);
                in->seekg(0, std::ios::end);
                const auto size = size_t(in->tellg());
                res.set_content_provider(size, "video/mp4", [in](size_t offset, size_t length, httplib::DataSink& sink) {
                    char buffer[64 * 1024];
                    // Each call sends at most 64 KiB from the offset asked for; httplib calls
                    // again with a later offset until the declared size is reached.
                    in->seekg(std::streamoff(offset));
                    in->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
                    return in->gcount() > 0 && sink.write(buffer, size_t(in->gcount()));
                });
                break;
            }
            case Kind::Truncated: {
                const std::string body = route.body;
                res.set_content_provider(body.size(), "application/octet-stream",
                                         [body](size_t offset, size_t, httplib::DataSink& sink) {
                                             // For a body of 10 bytes the first call sends 5, and
                                             // the next one, at offset 5, returns false.
                                             if (offset >= body.size() / 2) return false;  // drops the connection
                                             return sink.write(body.data(), body.size() / 2);
                                         });
                break;
            }
            case Kind::Stall: {
                const std::string body = route.body;
                // The declared length exceeds the body by 1,000,000 bytes, so the client goes on
                // waiting after it has received everything in the body.
                res.set_content_provider(body.size() + 1'000'000, "application/octet-stream",
                                         [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) return sink.write(body.data(), body.size());
                                             while (!_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                             return false;
                                         });
                break;
            }
            case Kind::Generated: {
                const uint64_t size = route.size;
                auto provider = [size](size_t offset, size_t length, httplib::DataSink& sink) {
                    static const std::string block(64 * 1024, 'v');
                    if (offset >= size) return false;
                    // The smallest of the three bounds the piece: 100,000 bytes go out as 65,536
                    // and then 34,464.
                    const size_t n = std::min<size_t>({length, block.size(), size_t(size - offset)});
                    return sink.write(block.data(), n);
                };
                if (route.chunked) {
                    // The count lives outside the lambda so that copies of the provider share it.
                    auto sent = std::make_shared<uint64_t>(0);
                    res.set_chunked_content_provider("application/octet-stream",
                                                     [size, sent](size_t, httplib::DataSink& sink) {
                                                         static const std::string block(64 * 1024, 'c');
                                                         if (*sent >= size) {
                                                             // Without a declared length, only done() tells the
                                                             // client that the body is complete.
                                                             sink.done();
                                                             return true;
                                                         }
                                                         const size_t n = size_t(std::min<uint64_t>(block.size(), size - *sent));
                                                         *sent += n;
                                                         return sink.write(block.data(), n);
                                                     });
                } else {
                    res.set_content_provider(size_t(size), "application/octet-stream", provider);
                }
                break;
            }
            case Kind::Redirect:
                res.set_redirect(route.body);
                break;
        }
    });
    // Binding comes before the thread starts, so the port picked by the system is known before
    // listening begins.
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    // Must come before the join: a stalled provider loops until it sees this flag, and the server
    // thread could not finish while it does.
    _stopping = true;
    _server->stop();
    _thread.join();
}

std::string TestServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

// Replaces an earlier route of the same prefix, while its hit count carries on. An answer already
// under way keeps the old route.
void TestServer::Set(const std::string& prefix, Route r) {
    std::lock_guard<std::mutex> g(_lock);
    _routes[prefix] = std::move(r);
}

void TestServer::Serve(const std::string& prefix, std::string body, int status) {
    Set(prefix, {Kind::Body, std::move(body), status});
}
void TestServer::ServeFile(const std::string& prefix, std::string file) { Set(prefix, {Kind::File, std::move(file)}); }
void TestServer::ServeTruncated(const std::string& prefix, std::string body) {
    Set(prefix, {Kind::Truncated, std::move(body)});
}
void TestServer::ServeStall(const std::string& prefix, std::string body) { Set(prefix, {Kind::Stall, std::move(body)}); }
void TestServer::ServeGenerated(const std::string& prefix, uint64_t size, bool chunked) {
    Route r;
    r.kind = Kind::Generated;
    r.size = size;
    r.chunked = chunked;
    Set(prefix, r);
}
void TestServer::ServeRedirect(const std::string& prefix, std::string location) {
    Set(prefix, {Kind::Redirect, std::move(location)});
}

// Looks up the exact prefix given to Set, not a path. An unknown or unused prefix gives 0.
int TestServer::Hits(const std::string& prefix) const {
    std::lock_guard<std::mutex> g(_lock);
    auto it = _hits.find(prefix);
    return it == _hits.end() ? 0 : it->second;
}

// Hands out a copy, since the server's threads may append to the list at any time.
std::vector<std::string> TestServer::Paths() const {
    std::lock_guard<std::mutex> g(_lock);
    return _paths;
}

}  // namespace farmherd::testing
