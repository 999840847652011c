#pragma once
// Cross-promotion against a real HTTP server on 127.0.0.1, with a data directory of its
// own inside a sandbox folder, the screen templates registered and videos made with
// the promo video tool (decoded by FFmpeg when shown).
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "crosspromo/AdData.h"
#include "tests/platform/http/TestServer.h"
#include "tests/support/EngineFixture.h"

namespace crosspromo_testing {

using Json = nlohmann::ordered_json;

inline constexpr const char* kListPath = "/rest/games/getPromoList";

// One catalogue entry.
Json Entry(const std::string& id, const std::string& type, const std::string& name, const std::string& videoUrl);
// {lang: [[entries...]]}
std::string Catalogue(const std::vector<Json>& entries, const std::string& lang = "EN");

class CrossPromoTest : public engine::testing::EngineTest {
protected:
    void SetUp() override;

    // Initialises cross-promotion; the built-in promo answers first requests when asked.
    void Init(bool firstPreloadLocal = false);
    // Runs frames until pred() holds (wall time for the download thread).
    bool WaitFor(const std::function<bool()>& pred, double seconds = 10.0);
    // Requests a format and waits for the end of its load; answers whether it is ready.
    bool Load(CrossPromoSystem::CROSS_TYPE type);
    // A short generated video in the sandbox, served at /videos/<name>; its URL.
    std::string ServeVideo(const std::string& name, float hue = 0.3f);
    // Every file below the sandbox that is not inside the data directory.
    std::vector<std::string> FilesOutsideData() const;
    std::vector<std::string> DataFiles() const;

    farmherd::testing::TestServer server;
    std::string sandbox, data;
    std::string lang = "en";
    int loadsEnded = 0;
};

}  // namespace crosspromo_testing
