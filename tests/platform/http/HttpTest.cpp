// Downloads against a real server on 127.0.0.1: whole bodies, the limits, the faults
// that must end as errors without a partial body, files written in one step, cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/http/Http.h"
#include "tests/platform/http/HttpTestSupport.h"
#include "tests/platform/http/TestServer.h"
#include "tests/support/EngineFixture.h"

namespace {

using farmherd::testing::ReadFile;
using farmherd::testing::RunUntilWall;
using farmherd::testing::TestServer;
using platform::Http;
using platform::HttpLimits;
using platform::HttpResult;
namespace fs = std::filesystem;

// Quick limits, so that a stall fails in about a second.
HttpLimits Quick(uint64_t maxBytes = 1 << 20) {
    HttpLimits l;
    l.connectTimeoutMs = 2000;
    l.totalTimeoutMs = 8000;
    // Less than 100 bytes per second for 1 s ends the transfer, so a stalled server is given up
    // long before the total limit of 8 s.
    l.lowSpeedBytesPerSecond = 100;
    l.lowSpeedSeconds = 1;
    // The default of 1,048,576 bytes lets the body of 300,000 through and stops the ones of
    // 2,000,000.
    l.maxBytes = maxBytes;
    return l;
}

class HttpTest : public engine::testing::EngineTest {
protected:
    std::optional<HttpResult> Fetch(const std::string& url, const HttpLimits& limits = Quick()) {
        std::optional<HttpResult> out;
        // The handle has to live until the result is in, because a request ends together with its
        // handle. The callback writes to a local, which is sound since this function waits for it.
        auto req = Http::Get(url, limits, [&](HttpResult&& r) { out = std::move(r); });
        EXPECT_TRUE(RunUntilWall([&] { return out.has_value(); }));
        return out;
    }
    // Works like Fetch, but the body goes to the file at the path and not into the result.
    std::optional<HttpResult> Save(const std::string& url, const std::string& path, const HttpLimits& limits = Quick()) {
        std::optional<HttpResult> out;
        auto req = Http::Download(url, path, limits, [&](HttpResult&& r) { out = std::move(r); });
        EXPECT_TRUE(RunUntilWall([&] { return out.has_value(); }));
        return out;
    }
    // Files in `dir` other than `keep`.
    static std::vector<std::string> Others(const std::string& dir, const std::string& keep = "") {
        // Every remaining name is collected, so a temporary file is noticed whatever it is called.
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != keep) out.push_back(e.path().filename().string());
        return out;
    }
    TestServer server;
};

TEST_F(HttpTest, AWholeBodyArrivesOnTheMainThreadInTheFrameLoop) {
    server.Serve("/cat", std::string(300'000, 'x'));
    const auto mainThread = std::this_thread::get_id();
    std::optional<HttpResult> out;
    std::thread::id deliveredOn;
    auto req = Http::Get(server.Url("/cat"), Quick(), [&](HttpResult&& r) {
        deliveredOn = std::this_thread::get_id();
        out = std::move(r);
    });
    // No frame has run since the call, so the request cannot have delivered its result yet.
    EXPECT_TRUE(req.IsRunning());
    ASSERT_TRUE(RunUntilWall([&] { return out.has_value(); }));
    EXPECT_EQ(deliveredOn, mainThread);
    EXPECT_TRUE(out->ok) << out->error;
    EXPECT_EQ(out->status, 200);
    EXPECT_EQ(out->body, std::string(300'000, 'x'));
    EXPECT_FALSE(req.IsRunning());
    EXPECT_EQ(Http::RunningCount(), 0u);
}

struct Fault {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing. They are handed the
    // server, which does not exist until a test's fixture is made.
    void (*serve)(TestServer&);
    const char* errorPart;
};

// GoogleTest finds this by its argument type and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// The two size cases take different routes: one reply declares its length up front, while the
// chunked one does not, so there the limit has to be applied to the bytes as they arrive. The 404
// case serves another path and leaves the requested one unknown.
const Fault kFaults[] = {
    {"status500", [](TestServer& s) { s.Serve("/f", "oops", 500); }, "HTTP status 500"},
    {"status404", [](TestServer& s) { s.Serve("/other", "x"); }, "HTTP status 404"},
    {"closedMidBody", [](TestServer& s) { s.ServeTruncated("/f", std::string(200'000, 't')); }, ""},
    {"stall", [](TestServer& s) { s.ServeStall("/f", "begin"); }, ""},
    {"declaredOverLimit", [](TestServer& s) { s.ServeGenerated("/f", 2'000'000); }, "size limit"},
    {"chunkedOverLimit", [](TestServer& s) { s.ServeGenerated("/f", 2'000'000, true); }, "size limit"},
    {"redirectLoop", [](TestServer& s) { s.ServeRedirect("/f", "/f"); }, ""},
};

class HttpFaultTest : public HttpTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(HttpFaultTest, FailsWithAnErrorAndNoBody) {
    GetParam().serve(server);
    auto r = Fetch(server.Url("/f"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    // Holds also where bytes did arrive, such as the error page of the 500 reply or the start of a
    // body that was cut off.
    EXPECT_TRUE(r->body.empty());
    EXPECT_EQ(r->bytes, 0u);
    EXPECT_NE(r->error.find(GetParam().errorPart), std::string::npos) << r->error;
    EXPECT_FALSE(r->error.empty());
}

TEST_P(HttpFaultTest, ADownloadLeavesTheEarlierFileWholeAndNoTemporaryFile) {
    const std::string dir = engine::testing::FreshTempDir("dl");
    const std::string path = dir + "/video.mp4";
    // The unnamed stream closes at the end of the statement, so the earlier file is complete on
    // disk before the download begins.
    std::ofstream(path) << "the earlier video";
    GetParam().serve(server);
    auto r = Save(server.Url("/f"), path);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(ReadFile(path), "the earlier video");
    EXPECT_TRUE(Others(dir, "video.mp4").empty());
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Faults, HttpFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, ABodyAtTheLimitIsWholeAndOneRedirectIsFollowed) {
    server.ServeGenerated("/exact", 1 << 20);
    server.ServeRedirect("/moved", "/exact");
    // Body and limit are both 1,048,576 bytes: the limit itself is still allowed, and only more
    // than that fails.
    auto r = Fetch(server.Url("/moved"), Quick(1 << 20));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->body.size(), size_t(1) << 20);
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
    const std::string dir = engine::testing::FreshTempDir("scheme");
    std::ofstream(dir + "/secret") << "secret";
    // The first address is plain HTTP and the forbidden scheme comes with the redirect, so the
    // rule must hold for each hop and not just for the address given.
    server.ServeRedirect("/to-file", "file://" + dir + "/secret");
    for (const std::string& url : {"file://" + dir + "/secret", server.Url("/to-file"), std::string("ftp://127.0.0.1/x")}) {
        auto r = Fetch(url);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok) << url;
        EXPECT_TRUE(r->body.empty()) << url;
    }
}

TEST_F(HttpTest, ADownloadAppearsWholeUnderItsNameInOneStep) {
    const std::string dir = engine::testing::FreshTempDir("dl");
    const std::string path = dir + "/video.mp4";
    std::ofstream(path) << "old";
    server.ServeGenerated("/v", 3'000'000);
    std::optional<HttpResult> out;
    // The limit is raised to 8,388,608 bytes, as the default would refuse a body of 3,000,000.
    auto req = Http::Download(server.Url("/v"), path, Quick(8 << 20), [&](HttpResult&& r) { out = std::move(r); });
    // Until the completion the old file is what a reader sees.
    while (!out) {
        // Read once per frame while the transfer runs. Any size between the 3 bytes of the old
        // file and the full 3,000,000 would mean that a partial file had been visible.
        const std::string now = ReadFile(path);
        ASSERT_TRUE(now == "old" || now.size() == 3'000'000u) << now.size();
        engine::Engine::Frame();
    }
    EXPECT_TRUE(out->ok) << out->error;
    EXPECT_EQ(out->bytes, 3'000'000u);
    EXPECT_TRUE(out->body.empty());
    EXPECT_EQ(fs::file_size(path), 3'000'000u);
    EXPECT_TRUE(Others(dir, "video.mp4").empty());
}

TEST_F(HttpTest, ACancelledRequestNeverCallsBackAndLeavesNoFile) {
    const std::string dir = engine::testing::FreshTempDir("dl");
    server.ServeStall("/slow", "abc");
    server.Serve("/fast", "done");
    bool called = false;
    {
        auto slow = Http::Download(server.Url("/slow"), dir + "/v.mp4", Quick(), [&](HttpResult&&) { called = true; });
        auto fast = Http::Get(server.Url("/fast"), Quick(), [&](HttpResult&&) { called = true; });
        // Cancelled before a single frame has run, so its callback has had no chance to be
        // delivered.
        fast.Cancel();
        // The condition is never true, so this simply runs the loop for 0.2 s. That is shorter
        // than the 1 s of the stall rule, so the slow request is still open when its handle goes.
        RunUntilWall([] { return false; }, 0.2);
    }  // the slow one ends with its handle
    // Runs the loop once more, so that a late callback from either request would show itself.
    RunUntilWall([] { return false; }, 0.2);
    EXPECT_FALSE(called);
    EXPECT_EQ(Http::RunningCount(), 0u);
    // No name is excepted here: neither the target nor a temporary file may exist.
    EXPECT_TRUE(Others(dir).empty());
}

TEST_F(HttpTest, AnUnreachableServerIsAnError) {
    auto r = Fetch("http://127.0.0.1:9/x");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_FALSE(r->error.empty());
}

}  // namespace
