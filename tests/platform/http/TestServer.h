#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib) for tests and benchmarks: answers
// paths by prefix with a body, a file, or a fault (a status, a connection closed
// mid-body, a stall, a redirect), and counts the requests it has seen.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace farmherd::testing {

class TestServer {
public:
    enum class Kind { Body, File, Truncated, Stall, Generated, Redirect };

    TestServer();
    ~TestServer();

    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path = "") const;

    // Requests whose path starts with `prefix` (the longest one wins) get this answer.
    void Serve(const std::string& prefix, std::string body, int status = 200);
    // The file at `file`, streamed in pieces.
    void ServeFile(const std::string& prefix, std::string file);
    // Declares the whole length of `body`, sends half of it and closes the connection.
    void ServeTruncated(const std::string& prefix, std::string body);
    // Sends `body` and then nothing more, keeping the connection open until stopped.
    void ServeStall(const std::string& prefix, std::string body);
    // `size` bytes made on the fly, streamed without a declared length when `chunked`.
    void ServeGenerated(const std::string& prefix, uint64_t size, bool chunked = false);
    // A 302 to `location`.
    void ServeRedirect(const std::string& prefix, std::string location);

    int Hits(const std::string& prefix) const;
    std::vector<std::string> Paths() const;

private:
    struct Route {
        Kind kind = Kind::Body;
        std::string body;
        int status = 200;
        uint64_t size = 0;
        bool chunked = false;
    };
    void Set(const std::string& prefix, Route r);

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _lock;
    std::map<std::string, Route> _routes;
    std::map<std::string, int> _hits;
    std::vector<std::string> _paths;
};

}  // namespace farmherd::testing
