#pragma once
// The engine on the virtual clock with the sandbox networks set from a settings text.
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "platform/adsdk/Sandbox.h"
#include "tests/support/EngineFixture.h"

namespace ads_testing {

class AdsTest : public engine::testing::EngineTest {
protected:
    // Applies settings text over the defaults (everything fills after 0.5 s, full-screen
    // ads watched to the end).
    void Sandbox(const std::string& text) {
        auto r = adsdk::ParseSettings(text, adsdk::DefaultSettings(false));
        ASSERT_TRUE(r) << r.error;
        adsdk::Sandbox::Configure(r.settings);
    }
    void StartAds(AdsSystem::AdsRequestType type) {
        AdsSystem::Ads::SetRequestType(type);
        AdsSystem::Ads::Init();
    }
    // The captured lines that start with one of the networks' prefixes ("ADMOB: ", "FB: ").
    std::vector<std::string> AdLines() const {
        std::vector<std::string> out;
        for (const auto& l : LogLines())
            if (l.rfind("ADMOB: ", 0) == 0 || l.rfind("FB: ", 0) == 0) out.push_back(l);
        return out;
    }
    // The ad lines that end with `suffix` (" : REQUEST").
    std::vector<std::string> AdLinesEndingWith(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const auto& l : AdLines())
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
};

// Records a bool callback's answers.
struct Answers {
    std::vector<bool> got;
    engine::BoolCallback Callback() {
        return [this](bool r) { got.push_back(r); };
    }
};

}  // namespace ads_testing
