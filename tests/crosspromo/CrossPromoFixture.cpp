/*
 * Gives the cross-promotion tests a sandbox directory, a local HTTP server and helpers that build
 * catalogues and videos for it. SetUp points the engine's data directory and the promotion's
 * server address at these, after which a test serves its content, calls Init and then Load. Load
 * depends on the counter that Init's subscription raises, so Init has to come first. The file
 * listings then show what was written inside and outside the data directory.
 */
#include "tests/crosspromo/CrossPromoFixture.h"

#include <filesystem>

#include "content/Content.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/LoadController.h"
#include "engine/app/Application.h"
#include "tests/platform/http/HttpTestSupport.h"
#include "tools/promo-video/PromoVideo.h"

namespace crosspromo_testing {

using namespace CrossPromoSystem;
namespace fs = std::filesystem;

Json Entry(const std::string& id, const std::string& type, const std::string& name, const std::string& videoUrl) {
    Json e;
    e["id"] = id;
    e["type"] = type;
    e["name"] = name;
    e["appUrl"] = "https://play.google.com/store/apps/details?id=com.example." + id;
    e["packageName"] = "com.example." + id;
    e["videoUrl"] = videoUrl;
    e["callToAction"] = "PLAY " + name;
    e["btnColor"] = "FF0000";
    e["btnTextColor"] = "00FF00";
    e["title"] = Json::array({name + " one", name + " two"});
    return e;
}

std::string Catalogue(const std::vector<Json>& entries, const std::string& lang) {
    Json root;
    // The entries sit one array deeper than the language key: two entries under "en" give
    // {"en":[[a,b]]}.
    root[lang] = Json::array({Json(entries)});
    return root.dump();
}

void CrossPromoTest::SetUp() {
    EngineTest::SetUp();
    sandbox = engine::testing::FreshTempDir("sandbox");
    // The data directory lies inside the sandbox, so a file written beside it by mistake can still
    // be found.
    data = sandbox + "/data";
    engine::AppOptions o;
    o.dataDir = data;
    o.lang = lang;
    o.headless = true;
    ASSERT_TRUE(engine::Application::Configure(o));
    content::RegisterPromoScreens();
    CrossPromo::SetServerBaseUrl(server.Url());
    for (platform::HttpLimits* l : {&CrossPromo::CatalogueLimits(), &CrossPromo::VideoLimits()}) {
        l->connectTimeoutMs = 2000;
        // Tight limits make a stalled transfer fail within the test: under 100 bytes a second for
        // one second, or 8 seconds in total. Bodies may have at most 1 MiB.
        l->totalTimeoutMs = 8000;
        l->lowSpeedBytesPerSecond = 100;
        l->lowSpeedSeconds = 1;
        l->maxBytes = 1 << 20;
    }
}

void CrossPromoTest::Init(bool firstPreloadLocal) {
    CrossPromo::SetFirstPreloadLocal(firstPreloadLocal);
    CrossPromo::Init();
    // Counts every load that ends, whatever its type or result.
    CrossPromo::Loader()->OnLoaded.Subscribe([this](CROSS_TYPE, bool) { ++loadsEnded; });
}

bool CrossPromoTest::WaitFor(const std::function<bool()>& pred, double seconds) {
    return farmherd::testing::RunUntilWall(pred, seconds);
}

bool CrossPromoTest::Load(CROSS_TYPE type) {
    // Read before the request, so a load that ends inside the call itself is still noticed.
    const int before = loadsEnded;
    type == CROSS_TYPE::INTER ? CrossPromo::RequestInterstitial() : CrossPromo::RequestVideoInCut();
    EXPECT_TRUE(WaitFor([&] { return loadsEnded > before; }));
    return type == CROSS_TYPE::INTER ? CrossPromo::InterstitialLoaded() : CrossPromo::VideoIncutLoaded();
}

std::string CrossPromoTest::ServeVideo(const std::string& name, float hue) {
    // The "served-" prefix is what FilesOutsideData uses to leave out the fixture's own files.
    const std::string path = sandbox + "/served-" + name;
    tools::PromoVideoSettings s;
    s.width = 64;
    s.height = 48;
    s.seconds = 0.5f;
    s.hue = hue;
    s.sound = false;
    std::string error;
    EXPECT_TRUE(tools::WritePromoVideo(path, s, &error)) << error;
    server.ServeFile("/videos/" + name, path);
    return server.Url("/videos/" + name);
}

std::vector<std::string> CrossPromoTest::FilesOutsideData() const {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(sandbox)) {
        const std::string p = e.path().string();
        // The slash after data keeps a sibling such as "database" from passing as part of it.
        if (p.rfind(data + "/", 0) != 0 && p != data && p.find("/served-") == std::string::npos) out.push_back(p);
    }
    return out;
}

std::vector<std::string> CrossPromoTest::DataFiles() const {
    std::vector<std::string> out;
    // Directories are listed too, in no fixed order.
    for (auto& e : fs::recursive_directory_iterator(data)) out.push_back(fs::relative(e.path(), data).string());
    return out;
}

}  // namespace crosspromo_testing
